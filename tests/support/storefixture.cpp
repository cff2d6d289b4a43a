/*
 * Wires the queries and the field to one shared connection, then gives ADOQ the list statement.
 */
#include "tests/support/storefixture.h"

#include "history/addressstore.h"

StoreComponents::StoreComponents()
    : ADOQ(QStringLiteral("ADOQ"), ADOConnection1),
      ADOQAddress(ADOQ, QStringLiteral("Address")),
      ADOQ1(QStringLiteral("ADOQ1"), ADOConnection1)
{
    ADOQ.setSql(QString::fromLatin1(listStatement));
}
