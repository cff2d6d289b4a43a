#pragma once

#include <QString>

// What db1.mdb's store says when it fails: a sentence of the program's, with the database's own
// words where it has some.

// db1.mdb is not in the working folder.
QString storeFileMissing(const QString &folder);
QString storeWorkingFolderReplaced(const QString &folder);
// The folder of db1.mdb does not answer (a share whose server stopped); the address waits.
QString storeFolderSilent(const QString &address, const QString &folder);
QString storeListFolderSilent(const QString &folder);
// What every such message holds, to tell them.
QString storeFolderSilentMark();
// The file is there but cannot be opened as a database.
QString storeCannotOpen(const QString &databaseText);
// A statement was refused.
QString storeRefused(const QString &databaseText);
// The query's rows lack a field it needs.
QString storeFieldMissing(const QString &queryName, const QString &fieldName);
// An address kept while the database was locked is still waiting to be written.
QString storeAddressStillWaiting(const QString &address, const QString &failure);
