#pragma once

#include "server/serversetting.h"

#include <QString>
#include <QStringList>

#include <functional>

// What the administrator does to a server once: the table, a role for desks, and the addresses of
// a db1.mdb brought along.
struct ServerAdminResult
{
    QString problem; // empty when it went through
    int rowsRead = 0;
    int rowsAdded = 0;   // rows the server did not hold yet
    QStringList skipped; // rows of the file left out, each said in words about the file
};

// Creates what is missing of the address table and, when deskRole is not empty, a login role for
// desks, of exactly that name, that may read and add rows and nothing more. Refuses, changing
// nothing, a database whose text is not UTF-8 and a table a of another shape than desks use.
ServerAdminResult createServerSchema(const ServerSetting &server, const QString &deskRole = {});
// Copies the addresses of an SQLite address database into the server, oldest first; those the
// server holds already are skipped, so importing twice adds nothing. A row no text column can hold
// (a NUL in it) is left out and named; a file that cannot be read to its end adds nothing.
// progress, when given, hears how many rows have been read now and then.
ServerAdminResult importIntoServer(const ServerSetting &server, const QString &sqliteFile,
                                   const std::function<void(int rowsRead)> &progress = {});
