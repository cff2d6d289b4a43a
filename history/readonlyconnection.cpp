#include "history/readonlyconnection.h"

#include "history/adoconnection.h"

#include <QAtomicInt>
#include <QUrl>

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
    const QString file =
        QString::fromUtf8(QUrl::toPercentEncoding(QString::fromLatin1(AdoConnection::dataSource)));
    db.setDatabaseName(QStringLiteral("file:%1?mode=ro").arg(file));
    db.setConnectOptions(
        QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=%1")
            .arg(AdoConnection::busyTimeoutMs));
    m_open = db.open();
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
