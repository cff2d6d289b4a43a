#pragma once

#include <QMap>
#include <QString>

// What the address store says when it fails: a sentence of the program's, with the database's own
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
// An address kept while the database was locked was refused by it later, and is not stored.
QString storeKeptAddressRefused(const QString &address, const QString &failure);
// An address could not be written to the queue on disk; it is kept in memory meanwhile.
QString storeAddressOnlyInMemory(const QString &address, const QString &failure);
// Addresses confirmed for other servers wait for them: how many for each.
QString storeWaitingForOtherServers(const QMap<QString, int> &others);
// The program goes while the disk still cannot take addresses kept only in memory.
QString storeAddressesLostAtClose(int lost);
// Something other than a regular file stands where the queue belongs.
QString storeQueueUnusable(const QString &problem);
