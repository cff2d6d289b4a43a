/*
 * Looks through the process tree below this process, one level down for the names and two for the
 * renderers.
 */
#include "tests/enginesupport/childprocesses.h"

#include "tests/processes/processes.h"

#include <unistd.h>

namespace {
const QString engineHelper = QStringLiteral("QtWebEngineProc");
} // namespace

QStringList childProcessNames()
{
    QStringList names;
    for (qint64 child : childrenOf(::getpid()))
        names.append(commandOf(child));
    return names;
}

QList<qint64> rendererProcessIds()
{
    QList<qint64> renderers;
    // A renderer counts only when both it and its parent bear the helper's name.
    for (qint64 helper : childrenOf(::getpid()))
        if (commandOf(helper) == engineHelper)
            for (qint64 renderer : childrenOf(helper))
                if (commandOf(renderer) == engineHelper)
                    renderers.append(renderer);
    return renderers;
}
