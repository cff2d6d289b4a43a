#pragma once

#include <QString>

struct JetImport
{
    QString problem; // empty when it went through
    int rows = 0;    // rows written
};

// Copies every value of column of table in the Jet database jetPath, in the file's order, into a
// new SQLite address database at sqlitePath (the program's schema). Refuses, creating nothing, when
// jetPath is missing or not a Jet database, the table or column does not exist, or sqlitePath
// exists.
JetImport importJetAddresses(const QString &jetPath, const QString &sqlitePath,
                             const QString &table, const QString &column);
