/*
 * Prepares an address server and fills it from an SQLite file, each as one all-or-nothing job.
 * Both entry points check their input before connecting, then hand a lambda to inTransaction(),
 * which opens the connection, commits, and turns a thrown Exception into the result's problem
 * text. Inside a lambda a failed statement goes to throwFailure(), which never returns, so no
 * later statement runs.
 */
#include "server/serveradmin.h"

#include "core/exception.h"
#include "server/serverconnection.h"
#include "server/serverschema.h"

#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>

#include <functional>

namespace {

// Runs work in one transaction on a fresh connection; a failure rolls everything back.
ServerAdminResult
inTransaction(const ServerSetting &server,
              const std::function<void(ServerConnection &, ServerAdminResult &)> &work)
{
    // The counts mean something only while problem is empty: a failure leaves them at the value
    // reached before the rollback.
    ServerAdminResult result;
    try {
        ServerConnection connection(server);
        connection.open();
        QSqlDatabase db = connection.database();
        if (!db.transaction())
            connection.throwFailure(db.lastError());
        try {
            work(connection, result);
            if (!db.commit())
                connection.throwFailure(db.lastError());
        } catch (...) {
            // The outcome is ignored because throwFailure() may already have closed the
            // connection, and the server drops an unfinished transaction when its session ends.
            db.rollback();
            throw;
        }
    } catch (const Exception &failure) {
        // Only Exception and types derived from it end up here; anything else passes on to the
        // caller after the rollback.
        result.problem = failure.message();
    }
    return result;
}

void runAll(ServerConnection &connection, const QStringList &statements)
{
    QSqlQuery query(connection.database());
    for (const QString &statement : statements) {
        if (!query.exec(statement))
            connection.throwFailure(query.lastError());
    }
}

} // namespace

ServerAdminResult createServerSchema(const ServerSetting &server, const QString &deskRole)
{
    const QStringList role = deskRole.isEmpty() ? QStringList() : ServerSchema::deskRole(deskRole);
    // An empty list for a name that was given means the name was rejected, whereas an empty
    // deskRole simply asks for no role.
    if (!deskRole.isEmpty() && role.isEmpty())
        return {QStringLiteral("Имя роли «%1» не годится: только латинские буквы, цифры и '_'")
                    .arg(deskRole)};
    return inTransaction(server, [&](ServerConnection &connection, ServerAdminResult &) {
        // The role's statements come last so that they can refer to what the creation made.
        runAll(connection, ServerSchema::creation() + role);
    });
}

ServerAdminResult importIntoServer(const ServerSetting &server, const QString &sqliteFile)
{
    if (!QFileInfo(sqliteFile).isFile())
        return {QStringLiteral("Файл %1 не найден").arg(sqliteFile)};
    const QString name = QStringLiteral("import-source");
    ServerAdminResult result;
    {
        // The inner block must end before removeDatabase(): the connection may not be removed
        // while source or rows still uses it.
        QSqlDatabase source = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        source.setDatabaseName(sqliteFile);
        // Read-only also keeps SQLite from creating the file if it vanished after the check above.
        source.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        QSqlQuery rows(source);
        rows.setForwardOnly(true);
        // A table without rowids lists its rows in the order they were added.
        if (!source.open() || (!rows.exec(QStringLiteral("SELECT Address FROM a ORDER BY rowid")) &&
                               !rows.exec(QStringLiteral("SELECT Address FROM a")))) {
            result.problem = QStringLiteral("Файл %1 не читается как база адресов: %2")
                                 .arg(sqliteFile, rows.lastError().text());
        } else {
            result =
                inTransaction(server, [&](ServerConnection &connection, ServerAdminResult &counts) {
                    QSqlQuery add(connection.database());
                    if (!add.prepare(QString::fromLatin1(ServerSchema::addOnce)))
                        connection.throwFailure(add.lastError());
                    while (rows.next()) {
                        // Counted before the NULL check: for rows x, NULL and y, with y already on
                        // the server, rowsRead ends at 3 and rowsAdded at 1.
                        ++counts.rowsRead;
                        // A row without an address would be added again at each import.
                        if (rows.value(0).isNull())
                            continue;
                        // Binding is positional and starts over after each exec(), so the
                        // statement is prepared once and reused.
                        add.addBindValue(rows.value(0).toString());
                        if (!add.exec())
                            connection.throwFailure(add.lastError());
                        counts.rowsAdded += add.numRowsAffected();
                    }
                });
        }
    }
    QSqlDatabase::removeDatabase(name);
    return result;
}
