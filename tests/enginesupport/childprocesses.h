#pragma once

#include <QList>
#include <QStringList>

// The command names of the processes whose parent is this process (from /proc).
QStringList childProcessNames();

// The web engine's renderer processes of this process: the children of its zygote helpers.
QList<qint64> rendererProcessIds();

// The processor time the process has used so far, in milliseconds; -1 when it is gone.
qint64 processorMilliseconds(qint64 pid);
