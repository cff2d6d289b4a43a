#pragma once

#include <QSqlDatabase>
#include <QString>

// A connection in Qt SQL's registry under a name no other connection has, added when the object is
// made and closed and removed when it goes. The registry serves a connection only to the thread
// that made it: so does this object.
class NamedConnection
{
public:
    // driver: "QSQLITE", "QPSQL"; kind begins the name, to tell connections apart when debugging.
    NamedConnection(const QString &driver, const QString &kind);
    ~NamedConnection();
    NamedConnection(const NamedConnection &) = delete;
    NamedConnection &operator=(const NamedConnection &) = delete;

    QSqlDatabase database() const { return QSqlDatabase::database(m_name, false); }

private:
    QString m_name;
};
