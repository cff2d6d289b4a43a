/*
 * Runs a throwaway PostgreSQL cluster by calling initdb, pg_ctl and psql as child processes. The
 * constructor picks a port, makes the cluster and starts it; the destructor stops it before the
 * folder goes. Server programs go through runAsOwner, which changes user when the test is root,
 * while SQL goes through run as the test's own user. Both return an empty string for success and a
 * message otherwise, and m_problem keeps the message from initdb or the latest start.
 */
#include "tests/support/postgresserver.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTcpServer>

#include <unistd.h>

namespace {

// The server's programs of the newest major version installed: each Debian release brings its own.
QString serverBinaries()
{
    // With no version found, newest stays 0 and the path names a folder "0"; initdb then fails to
    // start and the constructor reports it through m_problem.
    const QDir versions(QStringLiteral("/usr/lib/postgresql"));
    int newest = 0;
    for (const QString &name : versions.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        // A version folder counts if it holds initdb, which passes over client-only installations.
        // Versions compare as numbers, so 15 beats 9, and a name that is no number counts as 0.
        if (QFile::exists(versions.filePath(name + QStringLiteral("/bin/initdb"))))
            newest = qMax(newest, name.toInt());
    }
    return versions.filePath(QString::number(newest) + QStringLiteral("/bin/"));
}

const QString binaries = serverBinaries();

int freePort()
{
    // Listening without a port number makes the system choose an unused one. The probe closes on
    // return, so that the server can bind the port.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost);
    return probe.serverPort();
}

} // namespace

PostgresServer::PostgresServer()
    : m_folder(QDir::tempPath() + QStringLiteral("/zolanik-pg-XXXXXX")), m_port(freePort())
{
    if (!m_folder.isValid()) {
        m_problem = QStringLiteral("no temporary folder");
        return;
    }
    // The folder is private to its creator, so it is handed to the unprivileged user before initdb
    // runs as that user and writes into it.
    if (geteuid() == 0) {
        m_owner = QStringLiteral("nobody");
        QProcess::execute(QStringLiteral("chown"), {m_owner, m_folder.path()});
    }
    const QString data = m_folder.filePath(QStringLiteral("data"));
    m_problem = runAsOwner(binaries + QStringLiteral("initdb"),
                           {QStringLiteral("-D"), data, QStringLiteral("-U"),
                            QString::fromLatin1(superuser), QStringLiteral("--auth-local=trust"),
                            QStringLiteral("--auth-host=scram-sha-256"),
                            QStringLiteral("--no-sync"), QStringLiteral("-E"),
                            QStringLiteral("UTF8"), QStringLiteral("--locale=C.UTF-8")});
    // start() overwrites m_problem, so it runs only after initdb succeeded; otherwise initdb's
    // message would be lost.
    if (m_problem.isEmpty())
        start();
}

PostgresServer::~PostgresServer()
{
    // Must happen in the destructor's body: m_folder deletes the cluster's files afterwards, when
    // the members go. The result is ignored, as the server may already be stopped.
    stopImmediately();
}

bool PostgresServer::start()
{
    const QString options = QStringLiteral("-k %1 -p %2 -c listen_addresses=127.0.0.1 -c fsync=off")
                                .arg(m_folder.path())
                                .arg(m_port);
    // -w makes pg_ctl return once the server accepts connections, or fail after 120 seconds, which
    // is within the 180 that runAsOwner allows. The server writes to its log file instead of the
    // pipe read here.
    m_problem = runAsOwner(binaries + QStringLiteral("pg_ctl"),
                           {QStringLiteral("-D"), m_folder.filePath(QStringLiteral("data")),
                            QStringLiteral("-l"), m_folder.filePath(QStringLiteral("server.log")),
                            QStringLiteral("-w"), QStringLiteral("-t"), QStringLiteral("120"),
                            QStringLiteral("-o"), options, QStringLiteral("start")});
    return m_problem.isEmpty();
}

bool PostgresServer::stopImmediately()
{
    // Immediate mode skips the shutdown checkpoint, so the next start() goes through crash
    // recovery.
    return runAsOwner(binaries + QStringLiteral("pg_ctl"),
                      {QStringLiteral("-D"), m_folder.filePath(QStringLiteral("data")),
                       QStringLiteral("-m"), QStringLiteral("immediate"), QStringLiteral("-w"),
                       QStringLiteral("stop")})
        .isEmpty();
}

QString PostgresServer::createDatabase(const QString &name)
{
    // The quotes keep capital letters in the name, which PostgreSQL would otherwise fold to lower
    // case. On failure the caller gets an empty string and psql's message is dropped.
    const QString failure =
        run(QStringLiteral("postgres"), QStringLiteral("CREATE DATABASE \"%1\"").arg(name));
    return failure.isEmpty() ? socketConnection(name) : QString();
}

QString PostgresServer::socketConnection(const QString &database, const QString &role) const
{
    return QStringLiteral("host=%1 port=%2 dbname=%3 user=%4")
        .arg(m_folder.path())
        .arg(m_port)
        .arg(database, role);
}

QString PostgresServer::run(const QString &database, const QString &sql) const
{
    QProcess psql;
    psql.start(QStringLiteral("psql"),
               {QStringLiteral("-X"), QStringLiteral("-q"), QStringLiteral("-v"),
                QStringLiteral("ON_ERROR_STOP=1"), QStringLiteral("-d"), socketConnection(database),
                QStringLiteral("-c"), sql});
    // A psql that cannot be started also ends up here. The suffix keeps the result non-empty even
    // when psql printed nothing, since empty means success.
    if (!psql.waitForFinished(120000) || psql.exitCode() != 0)
        return QString::fromLocal8Bit(psql.readAllStandardError()) + QStringLiteral(" (psql)");
    return {};
}

QString PostgresServer::runAsOwner(const QString &program, const QStringList &arguments) const
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    if (m_owner.isEmpty())
        process.start(program, arguments);
    else
        process.start(QStringLiteral("runuser"),
                      QStringList{QStringLiteral("-u"), m_owner, QStringLiteral("--"), program} +
                          arguments);
    if (!process.waitForFinished(180000) || process.exitCode() != 0)
        return program + QStringLiteral(": ") + QString::fromLocal8Bit(process.readAll());
    return {};
}
