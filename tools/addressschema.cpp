/*
 * Builds the file in one pass: open, create the table, create its index, with the first failure
 * returned as a message naming the path.
 */
#include "tools/addressschema.h"

#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

QString createAddressDatabase(const QString &path)
{
    if (QFileInfo::exists(path))
        return QStringLiteral("%1 уже есть; ничего не изменено").arg(path);
    const QString connection = QStringLiteral("createAddressDatabase");
    QString problem;
    {
        // db and query must be destroyed before removeDatabase below, as Qt warns about a
        // connection still in use; hence this inner block.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(path);
        if (!db.open()) {
            problem = db.lastError().text();
        } else {
            QSqlQuery query(db);
            if (!query.exec(QStringLiteral("CREATE TABLE a (Address VARCHAR(255))")) ||
                !query.exec(QStringLiteral("CREATE INDEX a_Address ON a (Address)")))
                problem = query.lastError().text();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(connection);
    return problem.isEmpty() ? problem : QStringLiteral("%1 не создан: %2").arg(path, problem);
}
