#pragma once

#include <QList>
#include <QStringList>

// The command names of the processes whose parent is this process.
QStringList childProcessNames();

// The web engine's renderer processes of this process: the children of its zygote helpers.
QList<qint64> rendererProcessIds();
