#pragma once

#include <QString>

// The shared address store on a PostgreSQL server, as ai.ini names it: section [Database], key
// Server, a libpq connection string ("service=zolanik", "host=db.office dbname=zolanik") or a
// postgresql:// URI. Passwords belong in ~/.pgpass or the service file, never in ai.ini.
struct ServerSetting
{
    static constexpr const char *section = "Database";
    static constexpr const char *key = "Server";

    // The connection string as the driver takes it (key='value' pairs), every wait bounded: the
    // administrator's own values are kept, those missing added.
    QString connectOptions;
    // How messages name the server: its host (or socket folder), port and database, or its service.
    QString name;
    // Which server and role the text names, whatever else it says and however it says it: the
    // service, host (or socket folder), port, database and role, the defaults filled in as the
    // connection would; never a password. Also for a text that cannot be used as it is (a
    // password in it), so that what waits for a server is still known to be for it once the text
    // is mended. Empty for an unreadable text.
    QString server;
    // Why the text cannot be used; empty when it can.
    QString problem;

    // How long a connection may take before it counts as failed.
    int connectTimeoutSeconds = 0;

    bool usable() const { return problem.isEmpty() && !connectOptions.isEmpty(); }
};

// Reads the setting's text; an empty text names no server.
ServerSetting parseServerSetting(const QString &text);
