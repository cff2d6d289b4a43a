/*
 * Points a connection of its own at db1.mdb and records whether it opened.
 */
#include "history/readonlyconnection.h"

#include "history/adoconnection.h"

ReadOnlyConnection::ReadOnlyConnection()
    : m_connection(QStringLiteral("QSQLITE"), QStringLiteral("ReadOnly"))
{
    QSqlDatabase db = m_connection.database();
    AdoConnection::pointAtDataSource(db, false);
    // The file check comes first: without a regular file, db.open() is not even tried.
    m_open = AdoConnection::sourceIsRegularFile() && db.open();
}
