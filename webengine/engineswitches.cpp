#include "webengine/engineswitches.h"

#include <QByteArray>

void setEngineSwitches()
{
    QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    // The second pre-started helper serves only unsandboxed utility processes, which this engine
    // runs inside the program; without it such a process, if one is ever needed, is started
    // directly. It would hold memory for the whole run.
    if (!flags.contains("--no-unsandboxed-zygote"))
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags.append(" --no-unsandboxed-zygote").trimmed());
}
