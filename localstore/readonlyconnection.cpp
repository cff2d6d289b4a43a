#include "localstore/readonlyconnection.h"

#include "localstore/adoconnection.h"

ReadOnlyConnection::ReadOnlyConnection()
    : m_connection(QStringLiteral("QSQLITE"), QStringLiteral("ReadOnly"))
{
    QSqlDatabase db = m_connection.database();
    AdoConnection::pointAtDataSource(db, false);
    // The file check comes first and short-circuits, so nothing but a regular file is ever opened.
    m_open = AdoConnection::sourceIsRegularFile() && db.open();
}
