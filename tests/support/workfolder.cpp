/*
 * Gives a test its own current directory and helpers for the files and the SQLite database in it.
 * The constructor remembers the old directory and enters the new one; the destructor goes back.
 * createDatabase makes db1.mdb and fills it through execSql, which opens a short-lived connection
 * for each call. Failures go through failed(), which prints the reason and returns false.
 */
#include "tests/support/workfolder.h"

#include "tools/addressschema.h"

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

namespace {

bool failed(const QString &what)
{
    // The text goes in as an argument, since a percent sign in a path or message would be read as
    // a format.
    qWarning("%s", qPrintable(what));
    return false;
}

// Runs the statement once, or once per parameter row; the database's message on failure.
QString runStatement(const QSqlDatabase &db, const QString &statement,
                     const QStringList &parameterRows)
{
    QSqlQuery query(db);
    if (parameterRows.isEmpty())
        return query.exec(statement) ? QString() : query.lastError().text();
    // Stops at the first row that fails; the rows before it stay in the table, as no transaction
    // is opened here.
    for (const QString &row : parameterRows) {
        if (!query.prepare(statement))
            return query.lastError().text();
        query.addBindValue(row);
        if (!query.exec())
            return query.lastError().text();
    }
    return QString();
}

} // namespace

WorkFolder::WorkFolder() : m_previous(QDir::currentPath())
{
    // A constructor cannot end the test; the failure is recorded, and the test fails.
    if (!m_dir.isValid())
        QTest::qFail("no temporary folder", __FILE__, __LINE__);
    QDir::setCurrent(m_dir.path());
}

WorkFolder::~WorkFolder()
{
    // Runs before m_dir is destroyed, so the process has left the folder by the time it is
    // removed.
    QDir::setCurrent(m_previous);
}

bool WorkFolder::write(const QString &name, const QByteArray &bytes) const
{
    QFile out(file(name));
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(bytes) != bytes.size())
        return failed(QStringLiteral("cannot write %1: %2").arg(out.fileName(), out.errorString()));
    return true;
}

QByteArray WorkFolder::read(const QString &name) const
{
    QFile in(file(name));
    // A file that is missing or cannot be opened reads the same as an empty one.
    return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
}

bool WorkFolder::createDatabase(const QStringList &rows) const
{
    if (const QString problem = createAddressDatabase(file(QStringLiteral("db1.mdb")));
        !problem.isEmpty())
        return failed(problem);
    // Without rows the INSERT must be skipped: execSql takes an empty list to mean "run once",
    // which would run it with its parameter unbound.
    return rows.isEmpty() || execSql(QStringLiteral("INSERT INTO a (Address) VALUES (?)"), rows);
}

bool WorkFolder::execSql(const QString &statement, const QStringList &parameterRows) const
{
    QString problem;
    {
        // The inner block ends the life of this handle before removeDatabase below; Qt warns that
        // a connection is still in use when a handle to it remains.
        QSqlDatabase db =
            QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("fixture"));
        db.setDatabaseName(file(QStringLiteral("db1.mdb")));
        if (db.open()) {
            problem = runStatement(db, statement, parameterRows);
            db.close();
        } else {
            problem = db.lastError().text();
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("fixture"));
    return problem.isEmpty() || failed(QStringLiteral("%1: %2").arg(statement, problem));
}
