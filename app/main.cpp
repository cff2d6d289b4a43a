#include "entryroutine.h"
#include "sharedstate.h"

#include <QByteArray>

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

int main(int argc, char **argv)
{
    useGpuSurfaceFromTheStart();
    prepareSharedState();
    entryRoutine(argc, argv);
    releaseSharedState();
    return 0;
}
