#include "server/serverlistener.h"

#include "server/loginstage.h"
#include "server/servermessages.h"

#include <libpq-fe.h>

#include <QSocketNotifier>

ServerListener::ServerListener(QByteArray connectOptions, int timeoutSeconds, QByteArray channel,
                               QObject *parent)
    : QObject(parent), m_options(std::move(connectOptions)), m_channel(std::move(channel)),
      m_timeout(this)
{
    m_timeout.setSingleShot(true);
    m_timeout.setInterval(timeoutSeconds * 1000);
    connect(&m_timeout, &QTimer::timeout, this, [this] {
        m_answered = false; // a server that does not finish the handshake is not answering
        fail(serverNoAnswerInTime());
    });
}

ServerListener::~ServerListener()
{
    drop();
}

// The notifier may be the one whose signal is being handled: it is silenced now, deleted later.
void ServerListener::forgetNotifier()
{
    if (!m_notifier)
        return;
    m_notifier->setEnabled(false);
    m_notifier.release()->deleteLater();
}

void ServerListener::drop()
{
    forgetNotifier();
    m_timeout.stop();
    if (m_connection)
        PQfinish(m_connection);
    m_connection = nullptr;
    m_stage = Stage::Idle;
}

QString ServerListener::connectionError() const
{
    return serverSaid(QString::fromUtf8(PQerrorMessage(m_connection)));
}

void ServerListener::fail(const QString &why)
{
    drop();
    Q_EMIT lost({LoginFailure::OutOfReach, why});
}

void ServerListener::failLoggingIn()
{
    const LoginFailure failure = loginFailureOf(m_connection, m_answered, m_options);
    drop();
    Q_EMIT lost(failure);
}

void ServerListener::start()
{
    drop();
    m_answered = false;
    m_connection = startLoggingIn(m_options);
    if (!m_connection || PQstatus(m_connection) == CONNECTION_BAD)
        return failLoggingIn();
    m_stage = Stage::Connecting;
    m_timeout.start();
    watchSocket(true);
}

// The socket may change while connecting (another address of the host): watched afresh each step.
void ServerListener::watchSocket(bool forWriting)
{
    forgetNotifier();
    const int socket = PQsocket(m_connection);
    if (socket < 0)
        return fail(connectionError());
    m_notifier = std::make_unique<QSocketNotifier>(socket, forWriting ? QSocketNotifier::Write
                                                                      : QSocketNotifier::Read);
    connect(m_notifier.get(), &QSocketNotifier::activated, this, &ServerListener::socketReady);
}

void ServerListener::advanceConnection()
{
    switch (PQconnectPoll(m_connection)) {
    case PGRES_POLLING_READING:
        // Past the socket's connection: from here on the server speaks.
        m_answered = m_answered || handshakeReachedServer(PQstatus(m_connection));
        return watchSocket(false);
    case PGRES_POLLING_WRITING:
        return watchSocket(true);
    case PGRES_POLLING_FAILED:
        return failLoggingIn();
    case PGRES_POLLING_OK:
    default:
        break;
    }
    m_answered = true;
    // The SQLSTATE was for reading a refusal at log-in; the server's notices go without it.
    PQsetErrorVerbosity(m_connection, PQERRORS_DEFAULT);
    if (PQsetnonblocking(m_connection, 1) != 0)
        return fail(connectionError());
    char *identifier = PQescapeIdentifier(m_connection, m_channel.constData(), m_channel.size());
    const QByteArray statement = QByteArray("LISTEN ") + identifier;
    PQfreemem(identifier);
    if (!PQsendQuery(m_connection, statement.constData()))
        return fail(connectionError());
    m_stage = Stage::Subscribing;
    // A statement this small goes out at once on a fresh connection, whose send buffer is empty;
    // whatever keeps it from going whole is a broken connection, made afresh. Its answer is read
    // as it comes.
    if (PQflush(m_connection) != 0)
        return fail(connectionError());
    watchSocket(false);
}

void ServerListener::socketReady()
{
    if (m_stage == Stage::Connecting)
        return advanceConnection();
    if (!PQconsumeInput(m_connection))
        return fail(connectionError());
    if (m_stage == Stage::Subscribing) {
        while (!PQisBusy(m_connection)) {
            PGresult *result = PQgetResult(m_connection);
            if (!result) {
                m_stage = Stage::Listening;
                m_timeout.stop();
                Q_EMIT listeningStarted();
                // Whoever was told may have stopped or restarted this connection.
                if (m_stage != Stage::Listening)
                    return;
                break;
            }
            const bool failed = PQresultStatus(result) != PGRES_COMMAND_OK;
            const QString why = serverSaid(QString::fromUtf8(PQresultErrorMessage(result)));
            PQclear(result);
            if (failed)
                return fail(why);
        }
    }
    bool any = false;
    while (PGnotify *notification = PQnotifies(m_connection)) {
        PQfreemem(notification);
        any = true;
    }
    // A connection the server closed reads as end of input, not as a failure to read.
    if (PQstatus(m_connection) == CONNECTION_BAD)
        return fail(connectionError());
    if (any)
        Q_EMIT notified();
}
