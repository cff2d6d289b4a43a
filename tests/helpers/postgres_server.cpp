// A PostgreSQL server of a script's own, for the end-to-end scripts and the benchmarks:
// postgres_server prints "ready PORT SOCKET_FOLDER" once it runs, then answers one line per
// command read from its input, until the input ends (the server is then stopped and removed):
//   database NAME       -> the superuser's connection string of a new empty database
//   connection NAME ROLE -> the connection string of a database as a role, through the socket
//   stop / start        -> "stopped" / "started" (stop is immediate, as a crash would be)
#include "tests/support/postgresserver.h"

#include <QCoreApplication>
#include <QTextStream>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    PostgresServer server;
    if (!server.problem().isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(server.problem()));
        return 1;
    }
    out << "ready " << server.port() << ' ' << server.socketFolder() << Qt::endl;
    QTextStream in(stdin);
    QString line;
    while (in.readLineInto(&line)) {
        const QStringList words = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        const QString command = words.value(0);
        if (command == QLatin1String("database") && words.size() == 2)
            out << server.createDatabase(words[1]) << Qt::endl;
        else if (command == QLatin1String("connection") && words.size() == 3)
            out << server.socketConnection(words[1], words[2]) << Qt::endl;
        else if (command == QLatin1String("stop"))
            out << (server.stopImmediately() ? "stopped" : "failed") << Qt::endl;
        else if (command == QLatin1String("start"))
            out << (server.start() ? "started" : "failed") << Qt::endl;
        else
            out << "unknown command" << Qt::endl;
    }
    return 0;
}
