#include "tests/support/workfolder.h"

#include "tools/addressschema.h"

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

WorkFolder::WorkFolder() : m_previous(QDir::currentPath())
{
    QVERIFY2(m_dir.isValid(), "no temporary folder");
    QDir::setCurrent(m_dir.path());
}

WorkFolder::~WorkFolder()
{
    QDir::setCurrent(m_previous);
}

void WorkFolder::write(const QString &name, const QByteArray &bytes) const
{
    QFile out(file(name));
    QVERIFY(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(out.write(bytes), bytes.size());
}

QByteArray WorkFolder::read(const QString &name) const
{
    QFile in(file(name));
    return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
}

void WorkFolder::createDatabase(const QStringList &rows) const
{
    QCOMPARE(createAddressDatabase(file(QStringLiteral("db1.mdb"))), QString());
    if (!rows.isEmpty())
        execSql(QStringLiteral("INSERT INTO a (Address) VALUES (?)"), rows);
}

void WorkFolder::execSql(const QString &statement, const QStringList &parameterRows) const
{
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("fixture"));
        db.setDatabaseName(file(QStringLiteral("db1.mdb")));
        QVERIFY(db.open());
        QSqlQuery query(db);
        if (parameterRows.isEmpty())
            QVERIFY2(query.exec(statement), qPrintable(query.lastError().text()));
        for (const QString &row : parameterRows) {
            QVERIFY(query.prepare(statement));
            query.addBindValue(row);
            QVERIFY2(query.exec(), qPrintable(query.lastError().text()));
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("fixture"));
}
