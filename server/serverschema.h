#pragma once

#include <QString>
#include <QStringList>

// The address table on a server: table a with its Address column as in db1.mdb (text), an id for
// the order rows were added in, one row per address (a unique index on the address's MD5, as a
// btree cannot hold the longest addresses themselves), and a notification to listening desks at
// each statement that adds rows.
namespace ServerSchema {

constexpr const char *channel = "zolanik_addresses";

// The statements that create what is missing; run again, they change nothing.
QStringList creation();
// The statements that make a login role for desks, which may read and add rows and nothing more.
// The role is named exactly as given, letter case kept. Empty when the name is not a plain role
// name (letters, digits and '_') or one the server keeps for itself.
QStringList deskRole(const QString &name);
// Adds each address of a JSON array, in its order, unless the table holds it; one bound value.
constexpr const char *addEachOnce =
    "INSERT INTO a (Address) SELECT value FROM json_array_elements_text(?::json) WITH ORDINALITY "
    "AS added(value, n) ORDER BY n ON CONFLICT (md5(Address)) DO NOTHING";
// Adds an address unless the table holds it; one bound value.
constexpr const char *addOnce =
    "INSERT INTO a (Address) VALUES (?) ON CONFLICT (md5(Address)) DO NOTHING";

} // namespace ServerSchema
