#pragma once

#include <QString>

// Creates a new SQLite file at path holding the empty table a (Address VARCHAR(255)) with an index
// on Address. Refuses to touch a file that exists. Returns the empty text on success, else why not.
QString createAddressDatabase(const QString &path);
