#include "server/serveradmin.h"

#include "core/exception.h"
#include "server/serverconnection.h"
#include "server/servermessages.h"
#include "server/serverschema.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSqlError>
#include <QSqlQuery>

namespace {

// The administrator is told what the server said: the desks' words (addresses kept on this
// computer) are not what the tool does.
[[noreturn]] void refused(const ServerSetting &server, const QSqlError &error)
{
    throw Exception(adminServerSaid(server.name, serverSaid(error.databaseText())));
}

// Runs work in one transaction on a fresh connection; a failure rolls everything back.
ServerAdminResult
inTransaction(const ServerSetting &server,
              const std::function<void(QSqlDatabase &, ServerAdminResult &)> &work)
{
    ServerAdminResult result;
    try {
        ServerConnection connection(server);
        QSqlDatabase db = connection.database();
        if (!db.isValid())
            throw Exception(serverDriverMissing());
        if (!db.open())
            throw Exception(
                adminCannotConnect(server.name, serverSaid(db.lastError().databaseText())));
        if (!db.transaction())
            refused(server, db.lastError());
        try {
            work(db, result);
            if (!db.commit())
                refused(server, db.lastError());
        } catch (...) {
            db.rollback();
            throw;
        }
    } catch (const Exception &failure) {
        result.problem = failure.message();
    }
    return result;
}

void runAll(const ServerSetting &server, QSqlDatabase &db, const QStringList &statements)
{
    QSqlQuery query(db);
    for (const QString &statement : statements) {
        if (!query.exec(statement))
            refused(server, query.lastError());
    }
}

// Desks read the text as UTF-8: a database that holds other bytes hides rows from them, and one in
// a narrower encoding refuses the addresses they confirm.
void requireUtf8(const ServerSetting &server, QSqlDatabase &db)
{
    QSqlQuery query(db);
    if (!query.exec(QStringLiteral("SELECT current_setting('server_encoding'), "
                                   "current_database()")) ||
        !query.next())
        refused(server, query.lastError());
    const QString encoding = query.value(0).toString();
    if (encoding != QLatin1String("UTF8"))
        throw Exception(adminDatabaseNotUtf8(query.value(1).toString(), server.name, encoding));
}

// A table a that was there before must serve desks as the one made here would: read by id, an
// address of any length added once. Tried with a row that is taken back at once.
void requireDesksShape(const ServerSetting &server, QSqlDatabase &db)
{
    QSqlQuery query(db);
    const QStringList probe = {
        QStringLiteral("SAVEPOINT shape"),
        QStringLiteral("SELECT id, Address FROM a WHERE id > 0 ORDER BY id LIMIT 0"),
        // With an id of its own: a sequence does not go back with the row, and desks' rows would
        // then begin past a gap.
        QStringLiteral("INSERT INTO a (id, Address) OVERRIDING SYSTEM VALUE "
                       "SELECT coalesce(min(id), 0) - 1, 'zolanik-createdb:' || "
                       "gen_random_uuid() || repeat('x', 10000) FROM a "
                       "ON CONFLICT (md5(Address)) DO NOTHING"),
        QStringLiteral("SELECT count(*) FROM information_schema.columns "
                       "WHERE table_schema = current_schema() AND table_name = 'a' "
                       "AND column_name = 'id' AND (is_identity = 'YES' OR column_default IS NOT "
                       "NULL)"),
    };
    for (const QString &statement : probe) {
        QString fault;
        if (!query.exec(statement))
            fault = serverSaid(query.lastError().databaseText());
        else if (query.isSelect() && query.next() && query.value(0).toInt() == 0)
            fault = adminIdNotFilledByServer();
        if (!fault.isEmpty())
            throw Exception(adminTableOfAnotherShape(server.name, fault));
    }
    if (!query.exec(QStringLiteral("ROLLBACK TO SAVEPOINT shape")))
        refused(server, query.lastError());
}

// Rows the server is sent at once: far fewer statements than rows, each still small.
constexpr int rowsPerStatement = 1000;

} // namespace

namespace {

ServerAdminResult failed(const QString &problem)
{
    ServerAdminResult result;
    result.problem = problem;
    return result;
}

} // namespace

ServerAdminResult createServerSchema(const ServerSetting &server, const QString &deskRole)
{
    const QStringList role = deskRole.isEmpty() ? QStringList() : ServerSchema::deskRole(deskRole);
    if (!deskRole.isEmpty() && role.isEmpty())
        return failed(adminRoleNameUnusable(deskRole));
    return inTransaction(server, [&](QSqlDatabase &db, ServerAdminResult &) {
        requireUtf8(server, db);
        runAll(server, db, ServerSchema::creation());
        requireDesksShape(server, db);
        runAll(server, db, role);
    });
}

ServerAdminResult importIntoServer(const ServerSetting &server, const QString &sqliteFile,
                                   const std::function<void(int rowsRead)> &progress)
{
    if (!QFileInfo(sqliteFile).isFile())
        return failed(adminFileMissing(sqliteFile));
    const QString name = QStringLiteral("import-source");
    ServerAdminResult result;
    {
        QSqlDatabase source = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        source.setDatabaseName(sqliteFile);
        source.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        QSqlQuery rows(source);
        rows.setForwardOnly(true);
        // A table without rowids lists its rows in the order they were added.
        if (!source.open() || (!rows.exec(QStringLiteral("SELECT Address FROM a ORDER BY rowid")) &&
                               !rows.exec(QStringLiteral("SELECT Address FROM a")))) {
            result.problem = adminFileNotAddresses(sqliteFile, rows.lastError().text());
        } else {
            result = inTransaction(server, [&](QSqlDatabase &db, ServerAdminResult &counts) {
                QSqlQuery add(db);
                if (!add.prepare(QString::fromLatin1(ServerSchema::addEachOnce)))
                    refused(server, add.lastError());
                QJsonArray batch;
                const auto send = [&] {
                    if (batch.isEmpty())
                        return;
                    add.addBindValue(
                        QString::fromUtf8(QJsonDocument(batch).toJson(QJsonDocument::Compact)));
                    if (!add.exec())
                        refused(server, add.lastError());
                    counts.rowsAdded += add.numRowsAffected();
                    batch = QJsonArray();
                };
                QElapsedTimer sinceTold;
                sinceTold.start();
                while (rows.next()) {
                    ++counts.rowsRead;
                    // A row without an address would be added again at each import.
                    if (rows.value(0).isNull())
                        continue;
                    const QString address = rows.value(0).toString();
                    // No text on the server can hold a NUL.
                    if (address.contains(QChar(0))) {
                        counts.skipped.append(adminRowWithNul(
                            counts.rowsRead, sqliteFile,
                            address.left(200).replace(QChar(0), QStringLiteral("\\0"))));
                        continue;
                    }
                    batch.append(address);
                    if (batch.size() == rowsPerStatement)
                        send();
                    if (progress && sinceTold.elapsed() >= 1000) {
                        progress(counts.rowsRead);
                        sinceTold.restart();
                    }
                }
                // The loop ends as well when the file cannot be read further.
                if (rows.lastError().isValid())
                    throw Exception(
                        adminFileDamaged(sqliteFile, counts.rowsRead, rows.lastError().text()));
                send();
            });
        }
    }
    QSqlDatabase::removeDatabase(name);
    return result;
}
