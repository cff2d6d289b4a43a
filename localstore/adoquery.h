#pragma once

#include <QList>
#include <QSqlQuery>
#include <QString>
#include <QStringList>

#include "history/storefailure.h"

class AdoConnection;

// A query over the address database. A selecting query is a static snapshot: opening it runs the
// statement and reads its rows into memory, so they stay as they were when it opened. Only the
// declared fields are kept; a query without declared fields keeps just the row count.
class AdoQuery
{
public:
    AdoQuery(QString name, AdoConnection &connection);

    void setSql(const QString &statement);
    // The statement's one text parameter.
    void setParameter(const QString &value);
    void declareField(const QString &fieldName);

    // Each of these opens the connection first when it is not open, and throws Exception with the
    // database's message on failure.
    void open();
    // Checks that the statement runs and yields the declared fields, without reading a row.
    void openWithoutRows();
    // Runs a statement that returns no rows.
    void execSql();
    void close();

    bool active() const { return m_active; }
    int recordCount() const { return m_recordCount; }
    void first() { m_row = 0; }
    void next();

    // The declared field's value in the current row; a null value reads as the empty text.
    QString fieldValue(int fieldIndex) const;
    int fieldIndex(const QString &fieldName) const;

private:
    QSqlQuery &execute(const QString &statement);
    void runSelect(const QString &statement, bool readRows);
    [[noreturn]] void fail(QSqlQuery &query);

    QString m_name;
    AdoConnection &m_connection;
    QString m_sql;
    QString m_parameter;
    bool m_hasParameter = false;
    QStringList m_fieldNames;
    QList<QStringList> m_columns; // one list of values per declared field
    int m_recordCount = 0;
    int m_row = 0;
    bool m_active = false;
    // The last statement prepared, kept for the next run of the same text (a look-up per "GO!").
    QSqlQuery m_prepared;
    QString m_preparedSql;
    int m_preparedGeneration = -1;
};

// A field of a query, read in the query's current row. Creating it declares it on the query.
class AdoField
{
public:
    AdoField(AdoQuery &query, const QString &fieldName);

    QString asString() const;

private:
    AdoQuery &m_query;
    int m_index;
};
