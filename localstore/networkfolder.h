#pragma once

#include <QString>

// What to tell the user when db1.mdb at databasePath lies in a network folder, where several
// computers sharing it can corrupt it; empty when it does not.
QString networkFolderWarning(const QString &databasePath);
