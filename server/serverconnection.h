#pragma once

#include "server/serversetting.h"

#include <QSqlDatabase>
#include <QString>

class QSqlError;

// A connection to the address server for the thread that makes it (a database connection serves
// only that thread). Opening waits at most the setting's bounded time.
class ServerConnection
{
public:
    explicit ServerConnection(ServerSetting setting);
    ~ServerConnection();
    ServerConnection(const ServerConnection &) = delete;
    ServerConnection &operator=(const ServerConnection &) = delete;

    // Opens the connection unless it is open; throws StoreBusy with a message naming the server
    // when the server cannot be reached or refuses the desk: what was meant for it is kept.
    void open();
    void close();
    QSqlDatabase database() const;
    const ServerSetting &setting() const { return m_setting; }
    // Whether the server answers at all (it may still refuse this desk); waits at most the
    // setting's connection time.
    bool serverAnswers() const;

    // Throws what a failed statement means: StoreBusy when it may work later (the server gone,
    // the table or the rights missing), Exception when the row itself is refused.
    // A connection that broke is closed, to be made afresh at the next open().
    [[noreturn]] void throwFailure(const QSqlError &error);

private:
    ServerSetting m_setting;
    QString m_name;
};
