/*
 * Runs SQL over the shared connection and copies the declared columns of a select into memory,
 * where a row cursor walks them. Opening and executing first drop the old rows, then go through
 * execute, which opens the connection and reuses the prepared statement when it can. A database
 * error ends in fail, which closes the connection. The statement, then its parameter, and the
 * fields must be set beforehand.
 */
#include "localstore/adoquery.h"

#include "core/exception.h"
#include "history/addresstext.h"
#include "localstore/adoconnection.h"
#include "localstore/filemessages.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace {
// A null QString binds as SQL NULL, which equals nothing; the empty text must stay a text.
QString nonNull(const QString &text)
{
    return text.isNull() ? QString(QLatin1String("")) : text;
}
} // namespace

AdoQuery::AdoQuery(QString name, AdoConnection &connection)
    : m_name(std::move(name)), m_connection(connection)
{
}

void AdoQuery::setSql(const QString &statement)
{
    m_sql = statement;
    // A value meant for the previous statement must not be bound to this one.
    m_hasParameter = false;
}

void AdoQuery::setParameter(const QString &value)
{
    m_parameter = nonNull(value);
    m_hasParameter = true;
}

void AdoQuery::declareField(const QString &fieldName)
{
    m_fieldNames.append(fieldName);
}

int AdoQuery::fieldIndex(const QString &fieldName) const
{
    return int(m_fieldNames.indexOf(fieldName));
}

void AdoQuery::close()
{
    // Only the rows read are dropped; the statement, its parameter, the prepared query and the
    // connection stay for the next run.
    m_columns.clear();
    m_recordCount = 0;
    m_row = 0;
    m_active = false;
}

void AdoQuery::open()
{
    close();
    runSelect(m_sql, true);
}

void AdoQuery::openWithoutRows()
{
    close();
    // With LIMIT 0 the result still has its columns, so runSelect can check the declared fields.
    runSelect(QStringLiteral("SELECT * FROM (%1) LIMIT 0").arg(m_sql), false);
}

// A statement that fails may leave the connection holding a stale view of a file that was
// replaced or repaired meanwhile; the next operation opens it afresh.
[[noreturn]] void AdoQuery::fail(QSqlQuery &query)
{
    // Copied first, because query may be m_prepared itself and the resets below would wipe its
    // error.
    const QSqlError error = query.lastError();
    query = QSqlQuery();
    m_prepared = QSqlQuery();
    m_preparedSql.clear();
    m_connection.close();
    throwStoreFailure(error, storeRefused(error.text()));
}

// Opens the connection when needed and runs the statement with its parameter bound.
QSqlQuery &AdoQuery::execute(const QString &statement)
{
    m_connection.open();
    // A statement prepared before the connection was reopened is void even when its text is the
    // same.
    if (statement != m_preparedSql || m_connection.generation() != m_preparedGeneration) {
        m_prepared = QSqlQuery(m_connection.database());
        m_prepared.setForwardOnly(true);
        m_preparedSql = statement;
        m_preparedGeneration = m_connection.generation();
        if (!m_prepared.prepare(statement))
            fail(m_prepared);
    }
    if (m_hasParameter)
        m_prepared.bindValue(0, m_parameter);
    if (!m_prepared.exec())
        fail(m_prepared);
    return m_prepared;
}

void AdoQuery::runSelect(const QString &statement, bool readRows)
{
    QSqlQuery &query = execute(statement);

    QList<int> columnOf;
    const QSqlRecord record = query.record();
    for (const QString &name : std::as_const(m_fieldNames)) {
        const int column = record.indexOf(name);
        // Thrown before m_columns is filled, so the query stays closed and empty.
        if (column < 0)
            throw Exception(storeFieldMissing(m_name, name));
        columnOf.append(column);
    }
    QList<QStringList> columns(m_fieldNames.size());
    int count = 0;
    while (readRows && query.next()) {
        for (qsizetype f = 0; f < columnOf.size(); ++f)
            columns[f].append(addressText(query.value(columnOf[f])));
        ++count;
    }
    // next returns false both after the last row and on an error; only lastError tells them apart.
    if (query.lastError().isValid())
        fail(query);
    // Ends the read, so its lock is not held on, yet keeps the statement prepared for another run.
    query.finish();
    m_columns = std::move(columns);
    m_recordCount = count;
    m_active = true;
}

void AdoQuery::execSql()
{
    close();
    execute(m_sql);
}

void AdoQuery::next()
{
    // Stops at the last row: with 3 rows m_row never passes 2.
    if (m_row < m_recordCount - 1)
        ++m_row;
}

QString AdoQuery::fieldValue(int fieldIndex) const
{
    // Covers an undeclared field, index -1, and a query that is closed or has no rows.
    if (fieldIndex < 0 || m_row >= m_recordCount)
        return {};
    return m_columns[fieldIndex][m_row];
}

AdoField::AdoField(AdoQuery &query, const QString &fieldName) : m_query(query)
{
    // Declared before the look-up, which would otherwise give -1; names are only appended, so the
    // index stays valid.
    query.declareField(fieldName);
    m_index = query.fieldIndex(fieldName);
}

QString AdoField::asString() const
{
    return m_query.fieldValue(m_index);
}
