#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

// A connection of the test's own to a test server, as another desk or the administrator; closed
// when it goes.
class ServerSession
{
public:
    explicit ServerSession(const QString &conninfo);
    ~ServerSession();
    ServerSession(const ServerSession &) = delete;
    ServerSession &operator=(const ServerSession &) = delete;

    QSqlDatabase db() const;
    // The error's text, or empty when the statement went through.
    QString exec(const QString &sql) const;
    // The table's addresses in the order they were added.
    QStringList addresses() const;

private:
    QString m_name;
};
