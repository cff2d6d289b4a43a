#include "app/entryroutine.h"

#include "app/branding.h"
#include "browser/enginewarmup.h"
#include "platform/application.h"
#include "platform/guard.h"
#include "platform/russiantexts.h"
#include "ui/unit1.h"
#include "ui/unit2.h"

int entryRoutine(int &argc, char **argv)
{
    {
        Application application;
        guarded([&] {
            application.initialize(argc, argv);
            brandApplication();
            speakRussian();
            application.createForm<TForm1>(Form1);
            application.createForm<TForm2>(Form2);
            warmUpEngineAfterFirstPaint(Form1);
            application.run();
        });
    }
    // The windows went with the application object; their references must not outlive them.
    Form2 = nullptr;
    Form1 = nullptr;
    return 0;
}
