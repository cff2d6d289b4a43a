#pragma once

#include <QString>

class PostgresServer;

// The name of the role a desk logs in with on the test's server.
inline const QString deskRole = QStringLiteral("desk");

// A database made by hand on the test's server, as an administrator would: in the given encoding
// (the administrator's tool takes UTF-8 alone), with the address table and the desk role's rights
// unless bare. Its connection string through the socket: the desk's, or the superuser's when bare.
// What failed is said on the test's output.
QString deskDatabase(const PostgresServer &server, const QString &name,
                     const QString &encoding = QStringLiteral("UTF8"), bool bare = false);
