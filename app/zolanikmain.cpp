#include "zolanikmain.h"

#include "entryroutine.h"
#include "sharedstate.h"

#include <QByteArray>
#include <QLoggingCategory>

namespace {

// The first web view would otherwise make Qt re-create the window on a GPU surface, losing its
// maximised state; give the window that surface from the start. Only on a real display: the
// offscreen platform has no GPU surface to give.
void useGpuSurfaceFromTheStart()
{
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (!qEnvironmentVariableIsEmpty("QT_WIDGETS_RHI") || platform.startsWith("offscreen")
        || platform.startsWith("minimal"))
        return;
    qputenv("QT_WIDGETS_RHI", QByteArray("1"));
}

} // namespace

int zolanikMain(int argc, char **argv)
{
    // The web engine describes its GL set-up at every start; nothing for a user to read.
    QLoggingCategory::setFilterRules(QStringLiteral("qt.webenginecontext.info=false"));
    prepareSharedState();
    entryRoutine(argc, argv);
    releaseSharedState();
    return 0;
}
