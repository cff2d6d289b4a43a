#include "app/entryroutine.h"

#include "app/branding.h"
#include "browser/enginewarmup.h"
#include "platform/application.h"
#include "platform/guard.h"
#include "platform/russiantexts.h"
#include "ui/connectionsahead.h"
#include "ui/unit1.h"
#include "ui/unit2.h"

#include <QLoggingCategory>

int entryRoutine(int &argc, char **argv)
{
    {
        Application application;
        guarded([&] {
            application.initialize(argc, argv);
            // Only now: the first use of logging reads the rules from the environment, which
            // the choice of drawing may have changed. The web engine describes its GL set-up at
            // every start; nothing for a user to read.
            QLoggingCategory::setFilterRules(QStringLiteral("qt.webenginecontext.info=false"));
            brandApplication();
            speakRussian();
            application.createForm<TForm1>(Form1);
            application.createForm<TForm2>(Form2);
            warmUpEngineAfterFirstPaint(Form1, [] { Form1->Ahead->engineReady(); });
            application.run();
        });
    }
    return 0;
}
