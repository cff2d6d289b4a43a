/*
 * Holds an exclusive SQLite transaction on a connection of its own, with m_held tracking whether
 * it is still open.
 */
#include "tests/support/othercopylock.h"

#include <QAtomicInt>
#include <QSqlDatabase>
#include <QSqlQuery>

namespace {
QString uniqueConnectionName()
{
    // Qt replaces a connection whose name is reused, so each lock needs a distinct one.
    static QAtomicInt counter;
    return QStringLiteral("other-copy-%1").arg(counter.fetchAndAddRelaxed(1));
}
} // namespace

OtherCopyLock::OtherCopyLock(const QString &databaseFile) : m_name(uniqueConnectionName())
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
    db.setDatabaseName(databaseFile);
    m_held = db.open() && exec(QStringLiteral("BEGIN EXCLUSIVE"));
}

OtherCopyLock::~OtherCopyLock()
{
    if (m_held)
        (void)rollback();
    // The temporary handle is gone by the end of this statement, as removeDatabase() needs.
    QSqlDatabase::database(m_name, false).close();
    QSqlDatabase::removeDatabase(m_name);
}

bool OtherCopyLock::exec(const QString &statement) const
{
    QSqlQuery query(QSqlDatabase::database(m_name, false));
    return query.exec(statement);
}

bool OtherCopyLock::commit()
{
    return release(QStringLiteral("COMMIT"));
}

bool OtherCopyLock::rollback()
{
    return release(QStringLiteral("ROLLBACK"));
}

bool OtherCopyLock::release(const QString &statement)
{
    const bool released = m_held && exec(statement);
    // A failed COMMIT leaves m_held true, so the destructor still rolls back.
    m_held = m_held && !released;
    return released;
}
