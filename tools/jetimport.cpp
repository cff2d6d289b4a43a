/*
 * Copies one column of a Jet table into a new SQLite file, reading through libmdb and writing
 * through Qt SQL. importJetAddresses checks both paths, readColumn then loads the whole column
 * into memory, and only after that is the target created and filled by writeRows. A failure while
 * reading therefore leaves no target file. Each step reports failure as text, and an empty text
 * lets the next step run.
 */
#include "tools/jetimport.h"

#include "localstore/jetfile.h"
#include "tools/addressschema.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

#include <mdbtools.h>
#include <memory>
#include <vector>

namespace {

struct MdbCloser
{
    void operator()(MdbHandle *handle) const { mdb_close(handle); }
};
struct TableFreer
{
    void operator()(MdbTableDef *table) const { mdb_free_tabledef(table); }
};

using Mdb = std::unique_ptr<MdbHandle, MdbCloser>;

// Jet 4 holds text as UTF-16; Jet 3 in the code page its header names (1251 for a Russian file),
// which libmdb takes from MDB_JET3_CHARSET when it opens the file (unless the user set it).
Mdb openJet(const QString &jetPath)
{
    const QByteArray path = QFile::encodeName(jetPath);
    Mdb mdb(mdb_open(path.constData(), MDB_NOFLAGS));
    // The code page is known only once the file is open, so a Jet 3 file is opened a second time
    // with the variable set: code page 1251 gives "CP1251". If the second opening fails, the null
    // handle goes back to readColumn, which reports it.
    if (mdb && IS_JET3(mdb.get()) && mdb->f->code_page != 0 &&
        !qEnvironmentVariableIsSet("MDB_JET3_CHARSET")) {
        qputenv("MDB_JET3_CHARSET", "CP" + QByteArray::number(mdb->f->code_page));
        mdb.reset(mdb_open(path.constData(), MDB_NOFLAGS));
    }
    return mdb;
}

// Every value of the column, in the file's order, as Unicode (libmdb converts to UTF-8).
JetImport readColumn(const QString &jetPath, const QString &tableName, const QString &columnName,
                     QStringList *values)
{
    Mdb mdb = openJet(jetPath);
    if (!mdb)
        return {QStringLiteral("%1 не открывается как база Jet").arg(jetPath)};
    // Declared after mdb, so it is destroyed first: the table definition must be freed while its
    // handle is still open.
    std::unique_ptr<MdbTableDef, TableFreer> table(
        mdb_read_table_by_name(mdb.get(), tableName.toUtf8().data(), MDB_TABLE));
    if (!table)
        return {QStringLiteral("В %1 нет таблицы %2").arg(jetPath, tableName)};
    mdb_read_columns(table.get());
    mdb_rewind_table(table.get());

    const unsigned int count = table->num_cols;
    int wanted = -1;
    // The case of the name does not matter: "address" finds "Address". The index kept here counts
    // from 0.
    for (unsigned int i = 0; i < count; ++i) {
        auto *column = static_cast<MdbColumn *>(g_ptr_array_index(table->columns, i));
        if (QString::fromUtf8(column->name).compare(columnName, Qt::CaseInsensitive) == 0)
            wanted = int(i);
    }
    if (wanted < 0)
        return {QStringLiteral("В таблице %1 файла %2 нет столбца %3")
                    .arg(tableName, jetPath, columnName)};

    // Each fetch writes into these buffers, so they must keep their place and size until the last
    // row is read. libmdb numbers columns from 1, hence i + 1 when binding.
    std::vector<std::vector<char>> buffers(count, std::vector<char>(MDB_BIND_SIZE));
    std::vector<int> lengths(count);
    for (unsigned int i = 0; i < count; ++i)
        mdb_bind_column(table.get(), int(i + 1), buffers[i].data(), &lengths[i]);
    // The length libmdb reports bounds the text. A length of 0 appends an empty string, so the row
    // still counts.
    while (mdb_fetch_row(table.get()))
        values->append(QString::fromUtf8(buffers[wanted].data(), lengths[wanted]));
    return {};
}

// Inserts all values in one transaction and returns the empty text on success. The inner block
// matters: the database and query objects must be gone before removeDatabase, or Qt warns that the
// connection is still in use.
QString writeRows(const QString &sqlitePath, const QStringList &values)
{
    const QString connection = QStringLiteral("importJetAddresses");
    QString problem;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(sqlitePath);
        if (!db.open() || !db.transaction()) {
            problem = db.lastError().text();
        } else {
            QSqlQuery insert(db);
            insert.prepare(QStringLiteral("INSERT INTO a (Address) VALUES (?)"));
            for (const QString &value : values) {
                insert.addBindValue(value);
                if (!insert.exec()) {
                    problem = insert.lastError().text();
                    break;
                }
            }
            // Lets go of the prepared statement before the commit and the close. After a failed
            // insert the commit is skipped, and the caller removes the file.
            insert = QSqlQuery();
            if (problem.isEmpty() && !db.commit())
                problem = db.lastError().text();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(connection);
    return problem.isEmpty()
               ? problem
               : QStringLiteral("Адреса не записаны в %1: %2").arg(sqlitePath, problem);
}

} // namespace

JetImport importJetAddresses(const QString &jetPath, const QString &sqlitePath,
                             const QString &table, const QString &column)
{
    if (!QFileInfo::exists(jetPath))
        return {QStringLiteral("Файла %1 нет").arg(jetPath)};
    if (!isJetDatabase(jetPath))
        return {QStringLiteral("%1 — не база Jet (Microsoft Access)").arg(jetPath)};
    // An existing target returns here, ahead of the cleanup below that removes sqlitePath.
    if (QFileInfo::exists(sqlitePath))
        return {QStringLiteral("%1 уже есть; ничего не изменено").arg(sqlitePath)};
    QStringList values;
    JetImport read = readColumn(jetPath, table, column, &values);
    if (!read.problem.isEmpty())
        return read;
    QString problem = createAddressDatabase(sqlitePath);
    if (problem.isEmpty())
        problem = writeRows(sqlitePath, values);
    if (!problem.isEmpty()) {
        QFile::remove(sqlitePath); // no half-filled database left behind
        return {problem};
    }
    // Duplicates are kept, so three equal addresses count as 3 rows.
    return {QString(), int(values.size())};
}
