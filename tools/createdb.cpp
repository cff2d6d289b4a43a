// Creates an empty address database: table a with its Address column and an index on it; or, with
// --import-jet, one holding the addresses of a Jet (Access) db1.mdb.
// The program itself never creates the file; this tool is how a new one is made.
#include "tools/addressschema.h"
#include "tools/jetimport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QStringList>
#include <QTextStream>

namespace {

int usage(QTextStream &err)
{
    err << QStringLiteral(
        "вызов: zolanik-createdb [ФАЙЛ]   (без него: db1.mdb в текущей папке)\n"
        "       zolanik-createdb --import-jet СТАРЫЙ.mdb НОВЫЙ.mdb [ТАБЛИЦА [СТОЛБЕЦ]]"
        "   (без них: a Address)\n");
    return 2;
}

int importJet(const QStringList &args, QTextStream &out, QTextStream &err)
{
    if (args.size() < 4 || args.size() > 6)
        return usage(err);
    QElapsedTimer timer;
    timer.start();
    const JetImport result =
        importJetAddresses(args.at(2), args.at(3), args.value(4, QStringLiteral("a")),
                           args.value(5, QStringLiteral("Address")));
    if (!result.problem.isEmpty()) {
        err << "zolanik-createdb: " << result.problem << "\n";
        return 1;
    }
    out << QStringLiteral("zolanik-createdb: в %1 записано строк: %2 (%3 мс)\n")
               .arg(args.at(3))
               .arg(result.rows)
               .arg(timer.elapsed());
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    const QStringList args = app.arguments();
    if (args.value(1) == QLatin1String("--import-jet"))
        return importJet(args, out, err);
    const QString path = args.size() > 1 ? args.at(1) : QStringLiteral("db1.mdb");
    if (args.size() > 2 || path.startsWith(QLatin1Char('-')))
        return usage(err);
    const QString problem = createAddressDatabase(path);
    if (!problem.isEmpty()) {
        err << "zolanik-createdb: " << problem << "\n";
        return 1;
    }
    return 0;
}
