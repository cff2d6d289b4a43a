#pragma once

#include "localstore/adoconnection.h"
#include "localstore/adoquery.h"

#include <QString>
#include <QStringList>

// The three operations on the remembered addresses, table a of db1.mdb. Each throws Exception
// with the database's message and then leaves the table unchanged.

// Every row's address, in the order the database returns them; a null address is the empty text.
QStringList ListAddresses(AdoQuery &ADOQ, const AdoField &ADOQAddress);

// Whether a row holds exactly this address.
bool FindAddress(AdoQuery &ADOQ1, const QString &address);

// Adds one row holding the address; the caller makes sure it is not empty.
void AddAddress(AdoQuery &ADOQ1, const QString &address);

// The list statement of the list query.
inline const char *listStatement = "SELECT * FROM a";

// The store's components over db1.mdb in the working folder, as the history's front holds them:
// the connection, the list query with its Address field, and the query that looks up and adds.
// Nothing is opened until first used.
struct AddressStoreComponents
{
    explicit AddressStoreComponents(int busyTimeoutMs = AdoConnection::busyTimeoutMs);
    AddressStoreComponents(const AddressStoreComponents &) = delete;
    AddressStoreComponents &operator=(const AddressStoreComponents &) = delete;

    AdoConnection ADOConnection1;
    AdoQuery ADOQ;
    AdoField ADOQAddress;
    AdoQuery ADOQ1;
};
