#include "server/serverconnection.h"

#include "history/storebusy.h"
#include "server/servermessages.h"

#include <libpq-fe.h>

#include <QAtomicInt>
#include <QSqlError>

namespace {

QString uniqueConnectionName()
{
    static QAtomicInt counter;
    return QStringLiteral("Server-%1").arg(counter.fetchAndAddRelaxed(1));
}

} // namespace

ServerConnection::ServerConnection(ServerSetting setting)
    : m_setting(std::move(setting)), m_name(uniqueConnectionName())
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), m_name);
    db.setConnectOptions(m_setting.connectOptions);
}

ServerConnection::~ServerConnection()
{
    close();
    QSqlDatabase::removeDatabase(m_name);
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
    const QString text = serverSaid(db.lastError().databaseText());
    // A server that answers but will not let this desk in (a wrong password, an unknown role or
    // database, a host it does not serve) waits for someone to act; one that does not answer may
    // answer later.
    if (serverAnswers()) {
        // The server may have come back between the two: only a second refusal counts.
        if (db.open())
            return;
        throw StoreFault(
            serverRefusedDesk(m_setting.name, serverSaid(db.lastError().databaseText())));
    }
    throw StoreBusy(serverUnreachable(m_setting.name, text));
}

bool ServerConnection::serverAnswers() const
{
    return PQping(m_setting.connectOptions.toUtf8().constData()) == PQPING_OK;
}

void ServerConnection::close()
{
    QSqlDatabase db = database();
    db.close();
}

QSqlDatabase ServerConnection::database() const
{
    return QSqlDatabase::database(m_name, false);
}

void ServerConnection::throwFailure(const QSqlError &error)
{
    // SQLSTATE classes: 22 and 23 are about the row's data; the rest is about the server, the
    // connection or the table, and passes.
    const QString state = error.nativeErrorCode();
    const QString text = serverSaid(error.databaseText());
    if (state.startsWith(QLatin1String("22")) || state.startsWith(QLatin1String("23")))
        throw Exception(serverRefusedRow(m_setting.name, text));
    if (state == QLatin1String("42P01") || state == QLatin1String("42703"))
        throw StoreFault(serverTableMissing(m_setting.name, text));
    if (state == QLatin1String("42501"))
        throw StoreFault(serverRightsMissing(m_setting.name, text));
    close();
    throw StoreBusy(serverUnreachable(m_setting.name, text));
}
