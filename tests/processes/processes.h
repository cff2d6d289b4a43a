#pragma once

#include <QList>
#include <QString>

// The processes of the machine as /proc shows them, for tests and benchmarks that look at the
// program's helper processes.

// The processes whose parent is pid.
QList<qint64> childrenOf(qint64 pid);
// pid and all its descendants, pid first.
QList<qint64> processTree(qint64 pid);
// The process's command name; empty when it is gone.
QString commandOf(qint64 pid);
// The processor time the process has used so far, in milliseconds; -1 when it is gone.
qint64 processorMilliseconds(qint64 pid);
