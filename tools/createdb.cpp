// Creates an empty address database: table a with its Address column and an index on it.
// The program itself never creates the file; this tool is how a new one is made.
#include "addressschema.h"

#include <QCoreApplication>
#include <QStringList>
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
    const QString problem = createAddressDatabase(path);
    if (!problem.isEmpty()) {
        err << "zolanik-createdb: " << problem << "\n";
        return 1;
    }
    return 0;
}
