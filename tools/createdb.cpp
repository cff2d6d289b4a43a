// Creates an empty address database: table a with its Address column and an index on it; or, with
// --import-jet, one holding the addresses of a Jet (Access) db1.mdb; or, with --server, the address
// table on a PostgreSQL server that several desks share, with a role for desks and the addresses
// of a db1.mdb brought along.
// The program itself never creates the file or the table; this tool is how a new one is made.
#include "localstore/jetfile.h"
#include "server/serveradmin.h"
#include "tools/addressschema.h"
#include "tools/jetimport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QStringList>
#include <QTemporaryDir>
#include <QTextStream>

#include <functional>
#include <unistd.h>

namespace {

int usage(QTextStream &err)
{
    err << QStringLiteral(
        "вызов: zolanik-createdb [ФАЙЛ]   (без него: db1.mdb в текущей папке)\n"
        "       zolanik-createdb --import-jet СТАРЫЙ.mdb НОВЫЙ.mdb [ТАБЛИЦА [СТОЛБЕЦ]]"
        "   (без них: a Address)\n"
        "       zolanik-createdb --server 'СТРОКА ПОДКЛЮЧЕНИЯ' [--desk-role РОЛЬ] [--import "
        "db1.mdb]\n");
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

// A line on the terminal that says how far a long import has come; nothing into a file or a pipe.
std::function<void(int)> progress(QTextStream &err, bool &shown)
{
    if (!isatty(STDERR_FILENO))
        return {};
    return [&err, &shown](int rowsRead) {
        shown = true;
        err << QStringLiteral("\rzolanik-createdb: прочитано строк: %1").arg(rowsRead);
        err.flush();
    };
}

// The table on the server, a role for desks, and the addresses of a file brought along.
int server(const QStringList &args, QTextStream &out, QTextStream &err)
{
    QString role;
    QString file;
    for (qsizetype i = 3; i < args.size(); i += 2) {
        if (i + 1 >= args.size())
            return usage(err);
        if (args.at(i) == QLatin1String("--desk-role"))
            role = args.at(i + 1);
        else if (args.at(i) == QLatin1String("--import"))
            file = args.at(i + 1);
        else
            return usage(err);
    }
    const ServerSetting setting = parseServerSetting(args.value(2));
    if (!setting.usable()) {
        err << "zolanik-createdb: "
            << (setting.problem.isEmpty() ? QStringLiteral("не указан сервер") : setting.problem)
            << "\n";
        return 1;
    }
    ServerAdminResult result = createServerSchema(setting, role);
    if (result.problem.isEmpty() && !file.isEmpty()) {
        // A Jet file is read through an SQLite copy of its addresses.
        QTemporaryDir scratch;
        QString source = file;
        if (isJetDatabase(file)) {
            source = scratch.filePath(QStringLiteral("db1.mdb"));
            const JetImport jet =
                importJetAddresses(file, source, QStringLiteral("a"), QStringLiteral("Address"));
            result.problem = jet.problem;
        }
        bool progressShown = false;
        if (result.problem.isEmpty())
            result = importIntoServer(setting, source, progress(err, progressShown));
        if (progressShown)
            err << "\n";
        for (const QString &skipped : std::as_const(result.skipped))
            err << "zolanik-createdb: " << skipped << "\n";
        if (result.problem.isEmpty())
            out << QStringLiteral("zolanik-createdb: из %1 прочитано строк: %2, добавлено на "
                                  "сервер %3: %4\n")
                       .arg(file)
                       .arg(result.rowsRead)
                       .arg(setting.name)
                       .arg(result.rowsAdded);
    }
    if (!result.problem.isEmpty()) {
        err << "zolanik-createdb: " << result.problem << "\n";
        return 1;
    }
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
    if (args.value(1) == QLatin1String("--server"))
        return server(args, out, err);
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
