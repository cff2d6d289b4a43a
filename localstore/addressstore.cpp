/*
 * Lists, looks up and adds addresses through two queries over one connection. The list query is
 * reopened for each listing; the other serves both look-ups and additions by having its statement
 * replaced.
 */
#include "localstore/addressstore.h"

AddressStoreComponents::AddressStoreComponents(int busyTimeoutMs)
    : ADOConnection1(busyTimeoutMs), ADOQ(QStringLiteral("ADOQ"), ADOConnection1),
      ADOQAddress(ADOQ, QStringLiteral("Address")), ADOQ1(QStringLiteral("ADOQ1"), ADOConnection1)
{
    ADOQ.setSql(QString::fromLatin1(listStatement));
}
QStringList ListAddresses(AdoQuery &ADOQ, const AdoField &ADOQAddress)
{
    ADOQ.close();
    ADOQ.open();
    ADOQ.first();
    QStringList result;
    const int count = ADOQ.recordCount();
    result.reserve(count);
    for (int counter = 1; counter <= count; ++counter) {
        result.append(ADOQAddress.asString());
        // Moves only between rows: for 3 rows next runs twice.
        if (counter < count)
            ADOQ.next();
    }
    return result;
}

bool FindAddress(AdoQuery &ADOQ1, const QString &address)
{
    ADOQ1.close();
    ADOQ1.setSql(QStringLiteral("SELECT * FROM a WHERE Address = ?"));
    // Must follow setSql, which drops any earlier parameter.
    ADOQ1.setParameter(address);
    ADOQ1.open();
    return ADOQ1.recordCount() != 0;
}

void AddAddress(AdoQuery &ADOQ1, const QString &address)
{
    ADOQ1.close();
    // No look-up is made here: a caller that wants no duplicates calls FindAddress first.
    ADOQ1.setSql(QStringLiteral("INSERT INTO a (Address) VALUES (?)"));
    ADOQ1.setParameter(address);
    ADOQ1.execSql();
}
