#include "server/serverconnection.h"

#include "history/storefailure.h"
#include "server/serverlogin.h"
#include "server/servermessages.h"

#include <QSqlError>

ServerConnection::ServerConnection(ServerSetting setting)
    : m_setting(std::move(setting)), m_connection(QStringLiteral("QPSQL"), QStringLiteral("Server"))
{
    QSqlDatabase db = database();
    db.setConnectOptions(m_setting.connectOptions);
}

void ServerConnection::open()
{
    QSqlDatabase db = database();
    if (db.isOpen())
        return;
    if (!db.isValid())
        throw Exception(serverDriverMissing());
    if (db.open())
        return;
    // The driver's message does not say whether the server refused this desk (a wrong password,
    // an unknown role or database, a host it does not serve: someone must act) or is only full,
    // starting or gone (it may take the desk shortly): a connection of libpq's own tells.
    const LoginTry tried =
        tryLoggingIn(m_setting.connectOptions.toUtf8(), m_setting.connectTimeoutSeconds);
    if (tried.connected) {
        // The server came back between the two.
        if (db.open())
            return;
        throw StoreFailure(
            StoreFailure::Reason::Busy,
            serverUnreachable(m_setting.name, serverSaid(db.lastError().databaseText())));
    }
    switch (tried.failure.kind) {
    case LoginFailure::RefusesDesk:
        throw StoreFailure(StoreFailure::Reason::NeedsSomeone,
                           serverRefusedDesk(m_setting.name, tried.failure.text));
    case LoginFailure::UnusableSetting:
        throw StoreFailure(StoreFailure::Reason::NeedsSomeone,
                           serverSettingUnusable(m_setting.name, tried.failure.text));
    case LoginFailure::OutOfReach:
        break;
    }
    throw StoreFailure(StoreFailure::Reason::Busy,
                       serverUnreachable(m_setting.name, tried.failure.text));
}

void ServerConnection::close()
{
    QSqlDatabase db = database();
    db.close();
}

QSqlDatabase ServerConnection::database() const
{
    return m_connection.database();
}

void ServerConnection::throwFailure(const QSqlError &error)
{
    const QString state = error.nativeErrorCode();
    const QString text = serverSaid(error.databaseText());
    const auto in = [&state](const char *stateOrClass) {
        return state.startsWith(QLatin1String(stateOrClass));
    };
    // The table's own rules (its key taken by a reset sequence, a column narrowed, a constraint
    // added): no address is at fault, and every one waits until someone mends the table.
    if (in("23") || in("22001"))
        throw StoreFailure(StoreFailure::Reason::NeedsSomeone,
                           serverTableRefusesRows(m_setting.name, text));
    // Other data errors: an address the store could never hold (a NUL in it).
    if (in("22") || in("54000"))
        throw Exception(serverRefusedRow(m_setting.name, text));
    // A server that answers and takes no writes for now: read-only, its disk full, statements
    // cancelled by a time limit, locks not granted.
    // The session is made afresh for the next try: a read-only default is taken at log-in.
    if (in("25006") || in("53") || in("57014") || in("55P03") || in("40") || in("58030")) {
        close();
        throw StoreFailure(StoreFailure::Reason::Refusing,
                           serverTakesNoWrites(m_setting.name, text));
    }
    if (state == QLatin1String("42P01") || state == QLatin1String("42703"))
        throw StoreFailure(StoreFailure::Reason::NeedsSomeone,
                           serverTableMissing(m_setting.name, text));
    if (state == QLatin1String("42501"))
        throw StoreFailure(StoreFailure::Reason::NeedsSomeone,
                           serverRightsMissing(m_setting.name, text));
    close();
    throw StoreFailure(StoreFailure::Reason::Busy, serverUnreachable(m_setting.name, text));
}
