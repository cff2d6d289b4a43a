#include "history/readonlyconnection.h"

#include "history/adoconnection.h"

#include <QAtomicInt>

namespace {

QString uniqueConnectionName()
{
    static QAtomicInt counter;
    return QStringLiteral("ReadOnly-%1").arg(counter.fetchAndAddRelaxed(1));
}

} // namespace

ReadOnlyConnection::ReadOnlyConnection() : m_name(uniqueConnectionName())
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
    AdoConnection::pointAtDataSource(db, false);
    m_open = AdoConnection::sourceIsRegularFile() && db.open();
}

ReadOnlyConnection::~ReadOnlyConnection()
{
    {
        QSqlDatabase db = database();
        db.close();
    }
    QSqlDatabase::removeDatabase(m_name);
}

QSqlDatabase ReadOnlyConnection::database() const
{
    return QSqlDatabase::database(m_name, false);
}
