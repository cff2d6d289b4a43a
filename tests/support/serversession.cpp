/*
 * Wraps a named QPSQL connection: the constructor registers and opens it, and the other methods
 * look it up by m_name.
 */
#include "tests/support/serversession.h"

#include <QSqlError>
#include <QSqlQuery>

// The object's address makes the name unique among live sessions, so several can be open at once.
ServerSession::ServerSession(const QString &conninfo)
    : m_name(QStringLiteral("test-%1").arg(quintptr(this)))
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), m_name);
    db.setConnectOptions(conninfo);
    db.open();
}

ServerSession::~ServerSession()
{
    QSqlDatabase::removeDatabase(m_name);
}

QSqlDatabase ServerSession::db() const
{
    // false: a closed connection is returned as it is, not reopened.
    return QSqlDatabase::database(m_name, false);
}

QString ServerSession::exec(const QString &sql) const
{
    QSqlQuery query(db());
    return query.exec(sql) ? QString() : query.lastError().text();
}

QStringList ServerSession::addresses() const
{
    // A failed query has no rows, so it yields an empty list just as an empty table does.
    QSqlQuery query(QStringLiteral("SELECT Address FROM a ORDER BY id"), db());
    QStringList rows;
    while (query.next())
        rows.append(query.value(0).toString());
    return rows;
}
