#pragma once

#include <QByteArray>
#include <QString>

struct pg_conn;

// What a failed connection to the address server means for the desk. Only a refusal at log-in
// (a password, a role, a database, pg_hba.conf) or a setting libpq cannot use waits for someone to
// act; a server that is full, starting, stopping or gone may take the desk shortly.
struct LoginFailure
{
    enum Kind {
        OutOfReach,      // no answer, or a busy server (no free connection, starting up)
        RefusesDesk,     // the server answered and will not let this desk in
        UnusableSetting, // libpq cannot use the connection string (a service it cannot find)
    };
    Kind kind = OutOfReach;
    QString text; // the server's or libpq's own words
};

// Reads what a connection's failure was. The connection must have been started with
// startLoggingIn(), so that the server's refusal carries its SQLSTATE. answered: the server took
// part in the handshake; then a failure without a SQLSTATE counts as a refusal if the server
// answers a ping (waiting at most the connection's time-out). A connection refused before it
// reached the network was refused for its setting.
LoginFailure loginFailureOf(pg_conn *connection, bool answered, const QByteArray &connectOptions);

// Starts a connection whose failure loginFailureOf() can read; null only without memory.
pg_conn *startLoggingIn(const QByteArray &connectOptions);

// Connects once, waiting at most timeoutSeconds, and says why that failed, if it did.
struct LoginTry
{
    bool connected = false;
    LoginFailure failure;
};
LoginTry tryLoggingIn(const QByteArray &connectOptions, int timeoutSeconds);
