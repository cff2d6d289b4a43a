#include "storefixture.h"

#include "addressstore.h"

StoreComponents::StoreComponents()
    : ADOQ(QStringLiteral("ADOQ"), ADOConnection1),
      ADOQAddress((ADOQ.declareField(QStringLiteral("Address")), ADOQ), QStringLiteral("Address")),
      ADOQ1(QStringLiteral("ADOQ1"), ADOConnection1)
{
    ADOQ.setSql(QString::fromLatin1(listStatement));
}
