#include "entryroutine.h"

#include "application.h"
#include "branding.h"
#include "enginewarmup.h"
#include "guard.h"
#include "unit1.h"
#include "unit2.h"

int entryRoutine(int &argc, char **argv)
{
    {
        Application application;
        guarded([&] {
            application.initialize(argc, argv);
            brandApplication();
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
