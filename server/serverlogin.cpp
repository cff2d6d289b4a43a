#include "server/serverlogin.h"

#include "server/loginstage.h"
#include "server/servermessages.h"

#include <libpq-fe.h>

#include <QDeadlineTimer>
#include <QRegularExpression>

#include <poll.h>

namespace {

// A refusal at log-in: SQLSTATE class 28 (a password, a role, pg_hba.conf), a database that does
// not exist, or no right to connect to it.
bool refusesDesk(const QString &state)
{
    return state.startsWith(QLatin1String("28")) || state == QLatin1String("3D000") ||
           state == QLatin1String("42501");
}

// libpq reads the setting (a service's definition among it) before it names a host to try: a
// connection refused with no host named never got past the setting. One to a local socket that is
// missing also fails at once, but names its socket's folder.
bool failedBeforeConnecting(pg_conn *connection)
{
    if (!connection)
        return true;
    const char *host = PQhost(connection);
    return PQstatus(connection) == CONNECTION_BAD && (!host || !*host);
}

} // namespace

pg_conn *startLoggingIn(const QByteArray &connectOptions)
{
    pg_conn *connection = PQconnectStart(connectOptions.constData());
    // The server's refusal then reads "FATAL:  28P01: …": its SQLSTATE, whatever its language.
    if (connection)
        PQsetErrorVerbosity(connection, PQERRORS_VERBOSE);
    return connection;
}

LoginFailure loginFailureOf(pg_conn *connection, bool answered, const QByteArray &connectOptions)
{
    // "connection to server … failed: FATAL:  53300: too many connections …": the state follows
    // the severity (whose word depends on the server's language), and always holds a digit.
    static const QRegularExpression withState(
        QStringLiteral(":\\s+(?=[A-Z]*[0-9])([0-9A-Z]{5}): "));
    QString said = serverSaid(connection ? QString::fromUtf8(PQerrorMessage(connection))
                                         : serverOutOfMemory());
    if (failedBeforeConnecting(connection))
        return {LoginFailure::UnusableSetting, said};
    const QRegularExpressionMatch match = withState.match(said);
    if (!match.hasMatch()) {
        // libpq's own words: the server did not answer, or stopped while answering, or the
        // handshake failed on its side (SSL required and not offered, a read-only server where a
        // writable one is asked for): only a server that still answers has refused.
        const bool refused = answered && PQping(connectOptions.constData()) == PQPING_OK;
        return {refused ? LoginFailure::RefusesDesk : LoginFailure::OutOfReach, said};
    }
    const QString state = match.captured(1);
    said.remove(match.capturedStart(1), match.capturedLength(1) + 2);
    return {refusesDesk(state) ? LoginFailure::RefusesDesk : LoginFailure::OutOfReach, said};
}

LoginTry tryLoggingIn(const QByteArray &connectOptions, int timeoutSeconds)
{
    pg_conn *connection = startLoggingIn(connectOptions);
    LoginTry tried;
    if (!connection || PQstatus(connection) == CONNECTION_BAD) {
        tried.failure = loginFailureOf(connection, false, connectOptions);
        PQfinish(connection);
        return tried;
    }
    const QDeadlineTimer deadline(std::chrono::seconds(std::max(1, timeoutSeconds)));
    bool answered = false;
    PostgresPollingStatusType polling = PGRES_POLLING_WRITING;
    while (polling != PGRES_POLLING_OK && polling != PGRES_POLLING_FAILED) {
        pollfd socket{PQsocket(connection),
                      short(polling == PGRES_POLLING_READING ? POLLIN : POLLOUT), 0};
        const int waitMs = int(std::min<qint64>(deadline.remainingTime(), 1000));
        if (deadline.hasExpired() || socket.fd < 0)
            break;
        if (::poll(&socket, 1, waitMs) == 0)
            continue;
        polling = PQconnectPoll(connection);
        answered = answered || handshakeReachedServer(PQstatus(connection));
    }
    tried.connected = polling == PGRES_POLLING_OK;
    if (!tried.connected) {
        tried.failure = polling == PGRES_POLLING_FAILED
                            ? loginFailureOf(connection, answered, connectOptions)
                            : LoginFailure{LoginFailure::OutOfReach, serverNoAnswerInTime()};
    }
    PQfinish(connection);
    return tried;
}
