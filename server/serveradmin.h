#pragma once

#include "server/serversetting.h"

#include <QString>

// What the administrator does to a server once: the table, a role for desks, and the addresses of
// a db1.mdb brought along.
struct ServerAdminResult
{
    QString problem; // empty when it went through
    int rowsRead = 0;
    int rowsAdded = 0; // rows the server did not hold yet
};

// Creates what is missing of the address table and, when deskRole is not empty, a login role for
// desks that may read and add rows and nothing more.
ServerAdminResult createServerSchema(const ServerSetting &server, const QString &deskRole = {});
// Copies the addresses of an SQLite address database into the server, oldest first; those the
// server holds already are skipped, so importing twice adds nothing.
ServerAdminResult importIntoServer(const ServerSetting &server, const QString &sqliteFile);
