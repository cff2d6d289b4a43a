#pragma once

#include "history/namedconnection.h"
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
    ServerConnection(const ServerConnection &) = delete;
    ServerConnection &operator=(const ServerConnection &) = delete;

    // Opens the connection unless it is open; throws a StoreFailure with a message naming the
    // server when the server cannot be reached (busy) or refuses the desk (needs someone): what was
    // meant for it is kept.
    void open();
    void close();
    QSqlDatabase database() const;

    // Throws what a failed statement means: a StoreFailure, busy when it may work later (the
    // server gone), needing someone when someone must act (the table or the rights missing, the
    // table refusing rows), refusing when the server takes no writes for now; Exception when the
    // row itself could never be stored.
    // A connection that broke is closed, to be made afresh at the next open().
    [[noreturn]] void throwFailure(const QSqlError &error);

private:
    ServerSetting m_setting;
    NamedConnection m_connection;
};
