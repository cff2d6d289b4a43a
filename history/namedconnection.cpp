/*
 * Registers a connection under a numbered name and unregisters it on destruction.
 */
#include "history/namedconnection.h"

#include <QAtomicInt>

NamedConnection::NamedConnection(const QString &driver, const QString &kind)
{
    static QAtomicInt counter;
    m_name = QStringLiteral("%1-%2").arg(kind).arg(counter.fetchAndAddRelaxed(1));
    QSqlDatabase::addDatabase(driver, m_name);
}

NamedConnection::~NamedConnection()
{
    {
        // This handle must go out of scope before removeDatabase, which expects no copy of the
        // connection to remain.
        QSqlDatabase db = database();
        db.close();
    }
    QSqlDatabase::removeDatabase(m_name);
}
