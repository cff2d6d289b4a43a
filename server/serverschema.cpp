/*
 * Builds, as lists of SQL text to be run in order, what a PostgreSQL database needs for the shared
 * address table and the desks' roles; nothing is executed here. Later statements name what earlier
 * ones made: index, trigger and grants need the table, the trigger its function.
 */
#include "server/serverschema.h"

#include <QRegularExpression>

QStringList ServerSchema::creation()
{
    // SET LOCAL lasts only until the transaction ends, so the list belongs inside one transaction.
    return {
        // What exists already is no news.
        QStringLiteral("SET LOCAL client_min_messages = warning"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS a ("
                       "id bigint GENERATED ALWAYS AS IDENTITY PRIMARY KEY, Address text)"),
        QStringLiteral("CREATE UNIQUE INDEX IF NOT EXISTS a_address_once ON a (md5(Address))"),
        QStringLiteral("CREATE OR REPLACE FUNCTION a_tell_desks() RETURNS trigger LANGUAGE plpgsql "
                       "AS $$ BEGIN NOTIFY %1; RETURN NULL; END $$")
            .arg(QLatin1String(channel)),
        QStringLiteral("CREATE OR REPLACE TRIGGER a_added AFTER INSERT ON a "
                       "FOR EACH STATEMENT EXECUTE FUNCTION a_tell_desks()"),
    };
}

QStringList ServerSchema::deskRole(const QString &name)
{
    // One leading character and up to 62 more make 63, the longest identifier PostgreSQL keeps by
    // default.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]{0,62}$"));
    // Names the server keeps for itself.
    if (!plain.match(name).hasMatch() || name == QLatin1String("public") ||
        name == QLatin1String("none") || name.startsWith(QLatin1String("pg_")))
        return {};
    // Quoted, the role is named as written: a desk logs in with user=Desk, not user=desk.
    const QString role = QLatin1Char('"') + name + QLatin1Char('"');
    // CREATE ROLE has no IF NOT EXISTS, so the block swallows duplicate_object and the grants
    // still reach a role made earlier.
    return {
        QStringLiteral("DO $$ BEGIN CREATE ROLE %1 LOGIN; "
                       "EXCEPTION WHEN duplicate_object THEN NULL; END $$")
            .arg(role),
        QStringLiteral("GRANT USAGE ON SCHEMA public TO %1").arg(role),
        QStringLiteral("GRANT SELECT, INSERT ON a TO %1").arg(role),
    };
}
