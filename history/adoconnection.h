#pragma once

#include <QSqlDatabase>
#include <QString>

// The connection to the address database: the SQLite file db1.mdb, looked for in the working
// directory each time the connection opens, and never created.
class AdoConnection
{
public:
    // The fixed settings of the connection. Those of the original (user, locale, engine type,
    // locking mode) have no counterpart in SQLite; sharing with other running copies is what
    // SQLite does anyway, and the busy timeout lets a copy wait for another's lock.
    static constexpr const char *dataSource = "db1.mdb";
    static constexpr int busyTimeoutMs = 5000;

    AdoConnection();
    ~AdoConnection();
    AdoConnection(const AdoConnection &) = delete;
    AdoConnection &operator=(const AdoConnection &) = delete;

    // Throws Exception with the database's message when the file is missing or not a database.
    void open();
    void close();
    bool connected() const;

    QSqlDatabase database() const;

private:
    QString m_name;
};
