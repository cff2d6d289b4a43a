// Creates an empty address database: table a with its Address column and an index on it.
// The program itself never creates the file; this tool is how a new one is made.
#include <QCoreApplication>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTextStream>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTextStream err(stderr);
    const QStringList args = app.arguments();
    const QString path = args.size() > 1 ? args.at(1) : QStringLiteral("db1.mdb");
    if (args.size() > 2 || path.startsWith(QLatin1Char('-'))) {
        err << "usage: zolanik-createdb [FILE]   (default: db1.mdb in the current folder)\n";
        return 2;
    }
    if (QFileInfo::exists(path)) {
        err << "zolanik-createdb: " << path << " exists already; nothing was changed\n";
        return 1;
    }
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("create"));
        db.setDatabaseName(path);
        ok = db.open();
        QSqlQuery query(db);
        ok = ok && query.exec(QStringLiteral("CREATE TABLE a (Address VARCHAR(255))"))
             && query.exec(QStringLiteral("CREATE INDEX a_Address ON a (Address)"));
        if (!ok)
            err << "zolanik-createdb: " << (query.lastError().isValid() ? query.lastError().text() : db.lastError().text()) << "\n";
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("create"));
    return ok ? 0 : 1;
}
