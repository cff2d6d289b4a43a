#include "app/zolanikmain.h"

#include "app/entryroutine.h"
#include "app/sharedstate.h"
#include "app/versiontext.h"
#include "core/threadsleftrunning.h"

#include <QCoreApplication>

#include <cstdio>
#include <cstdlib>

int zolanikMain(int argc, char **argv)
{
    if (asksForVersion(argc, argv)) {
        // Where the engine module is; loading it outside a window asks for this.
        QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
        const QCoreApplication application(argc, argv);
        std::fputs(versionText().toLocal8Bit().constData(), stdout);
        return 0;
    }
    {
        SharedStateScope shared;
        entryRoutine(argc, argv);
    }
    // Everything the program keeps is on disk by now; a thread still waiting for a server must
    // not meet the static destructors.
    if (threadsLeftRunning()) {
        std::fflush(nullptr);
        std::_Exit(0);
    }
    return 0;
}
