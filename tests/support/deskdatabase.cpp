/*
 * Creates a database in one server.run() and, unless bare, fills it in a second; a failure in
 * either is only warned about, and the connection string is returned regardless.
 */
#include "tests/support/deskdatabase.h"

#include "server/serverschema.h"
#include "tests/support/postgresserver.h"

QString deskDatabase(const PostgresServer &server, const QString &name, const QString &encoding,
                     bool bare)
{
    // Only template0 may be copied with another encoding, and the C locale goes with every
    // encoding.
    if (const QString failure = server.run(
            QStringLiteral("postgres"),
            QStringLiteral("CREATE DATABASE %1 ENCODING '%2' LC_COLLATE 'C' LC_CTYPE 'C' "
                           "TEMPLATE template0")
                .arg(name, encoding));
        !failure.isEmpty())
        qWarning("%s", qPrintable(failure));
    if (bare)
        return server.socketConnection(name);
    if (const QString failure =
            server.run(name, (ServerSchema::creation() + ServerSchema::deskRole(deskRole))
                                 .join(QStringLiteral(";\n")));
        !failure.isEmpty())
        qWarning("%s", qPrintable(failure));
    return server.socketConnection(name, deskRole);
}
