#include "adoconnection.h"

#include "exception.h"

#include <QAtomicInt>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>

namespace {
QString uniqueConnectionName()
{
    static QAtomicInt counter;
    return QStringLiteral("ADOConnection1-%1").arg(counter.fetchAndAddRelaxed(1));
}
} // namespace

AdoConnection::AdoConnection() : m_name(uniqueConnectionName())
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
    // The URI form with mode=rw opens an existing file and never creates one.
    const QString name = QString::fromUtf8(QUrl::toPercentEncoding(QString::fromLatin1(dataSource)));
    db.setDatabaseName(QStringLiteral("file:%1?mode=rw").arg(name));
    db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=%1").arg(busyTimeoutMs));
}

AdoConnection::~AdoConnection()
{
    {
        QSqlDatabase db = QSqlDatabase::database(m_name, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(m_name);
}

void AdoConnection::open()
{
    QSqlDatabase db = database();
    if (db.isOpen())
        return;
    if (!db.open())
        throw Exception(db.lastError().text());
    // SQLite notices a file that is not a database only at its first statement.
    QSqlQuery probe(db);
    if (!probe.exec(QStringLiteral("SELECT count(*) FROM sqlite_master"))) {
        const QString message = probe.lastError().text();
        probe = QSqlQuery();
        db.close();
        throw Exception(message);
    }
}

void AdoConnection::close()
{
    database().close();
}

bool AdoConnection::connected() const
{
    return database().isOpen();
}

QSqlDatabase AdoConnection::database() const
{
    return QSqlDatabase::database(m_name, false);
}
