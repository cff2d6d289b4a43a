#pragma once

#include <QString>

// Whether the file is a Jet (Microsoft Access) database, as a db1.mdb made on Windows is: its
// header says "Standard Jet DB" (or "Standard ACE DB" for newer files) at byte 4.
bool isJetDatabase(const QString &path);

// What the program says of a Jet db1.mdb: what it is and how to bring its addresses over.
QString jetDatabaseMessage();
