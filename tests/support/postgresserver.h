#pragma once

#include <QString>
#include <QTemporaryDir>

// A PostgreSQL 15 server of the test's own, from Debian's packages: a cluster made in a temporary
// folder (by an unprivileged user when the test runs as root, as initdb refuses root), listening
// on a Unix socket in that folder and on a loopback port, without fsync for speed. Local
// connections are trusted; those over TCP must give the password of a role that has one. The
// server is stopped, and its folder removed, when the object goes.
class PostgresServer
{
public:
    static constexpr const char *superuser = "admin";

    PostgresServer();
    ~PostgresServer();
    PostgresServer(const PostgresServer &) = delete;
    PostgresServer &operator=(const PostgresServer &) = delete;

    // Empty once the server runs; otherwise what went wrong.
    QString problem() const { return m_problem; }
    int port() const { return m_port; }
    QString socketFolder() const { return m_folder.path(); }

    // A new empty database; its connection string through the socket, as the superuser.
    QString createDatabase(const QString &name);
    // The connection string of a database through the socket, as the given role.
    QString socketConnection(const QString &database,
                             const QString &role = QString::fromLatin1(superuser)) const;
    // Runs SQL as the superuser in a database; empty on success, else psql's message.
    QString run(const QString &database, const QString &sql) const;

    // Stops the server at once, as a crash or a pulled cable would; start() brings it back.
    bool stopImmediately();
    bool start();

private:
    QString runAsOwner(const QString &program, const QStringList &arguments) const;

    QTemporaryDir m_folder;
    QString m_owner; // who runs the server: empty for the test's own user
    int m_port = 0;
    QString m_problem;
};
