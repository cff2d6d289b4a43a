#pragma once

#include <QStringList>

// The command names of the processes whose parent is this process (from /proc).
QStringList childProcessNames();
