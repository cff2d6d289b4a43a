#pragma once

#include <QMap>
#include <QString>

// What every store's waiting addresses say when they fail: a sentence of the program's, with the
// store's own words where it has some.

// An address kept while the store could not take it was refused by it later, and is not stored.
QString storeKeptAddressRefused(const QString &address, const QString &failure);
// An address could not be written to the queue on disk; it is kept in memory meanwhile.
QString storeAddressOnlyInMemory(const QString &address, const QString &failure);
// Addresses confirmed for other servers wait for them: how many for each.
QString storeWaitingForOtherServers(const QMap<QString, int> &others);
// The program goes while the disk still cannot take addresses kept only in memory.
QString storeAddressesLostAtClose(int lost);
// Something other than a regular file stands where the queue belongs.
QString storeQueueUnusable(const QString &problem);
