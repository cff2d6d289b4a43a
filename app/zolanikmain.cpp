#include "app/zolanikmain.h"

#include "app/entryroutine.h"
#include "app/sharedstate.h"

#include <QLoggingCategory>

int zolanikMain(int argc, char **argv)
{
    // The web engine describes its GL set-up at every start; nothing for a user to read.
    QLoggingCategory::setFilterRules(QStringLiteral("qt.webenginecontext.info=false"));
    prepareSharedState();
    entryRoutine(argc, argv);
    releaseSharedState();
    return 0;
}
