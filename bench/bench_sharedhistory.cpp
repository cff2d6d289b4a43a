// The shared history on a PostgreSQL server beside db1.mdb, one measurement per process.
// bench/sharedhistory.py starts the server, fills both stores and runs the modes interleaved.
//
//   bench_sharedhistory fill CONNINFO ROWS   the server's table gets ROWS addresses, the same as
//                                            bench_addressbox fill ROWS writes into db1.mdb
//   bench_sharedhistory window               the window in the working folder (ai.ini names the
//       server or not): "shown,<ms from start>", "firstkey,<ms>" (a key typed at once),
//       "indexed,<ms from shown>,<index bytes>,<resident MiB>", "dropdown,<ms>,<rows>"
//   bench_sharedhistory desk CONNINFO N DISTINCT SHARED
//       a desk confirming DISTINCT addresses of its own and SHARED every desk confirms, as fast as
//       it can, through the queue on disk: "kept,<address>,<epoch ms>" each, then
//       "stored,<ms from the first to the last stored>"
//   bench_sharedhistory watch CONNINFO COUNT a desk's suggestions, fed from the server:
//       "seen,<address>,<epoch ms>" as each address arrives, until COUNT have
//   bench_sharedhistory stall CONNINFO HOST PORT
//       the window on the server through a proxy that goes silent after the history is read:
//       "gap,<longest event-loop gap ms while typing and confirming>"
#include "addressbox/dropdowncombobox.h"
#include "addressbox/suggestionlist.h"
#include "addresshistory/addresshistory.h"
#include "app/sharedstate.h"
#include "bench/benchsupport.h"
#include "bench/benchwindow.h"
#include "core/threadsleftrunning.h"
#include "history/addressqueuefile.h"
#include "history/addresssuggester.h"
#include "history/pendingaddresses.h"
#include "platform/application.h"
#include "server/serverhistory.h"
#include "server/serversetting.h"
#include "server/serverwriter.h"
#include "tests/support/eventloopgaps.h"
#include "tests/support/tcpproxy.h"
#include "ui/unit1.h"
#include "ui/unit2.h"

#include <QApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>

#include <cstdio>
#include <cstdlib>

namespace {

QTextStream out(stdout);
QElapsedTimer sinceStart;

qint64 nowMs()
{
    return QDateTime::currentMSecsSinceEpoch();
}

// The same addresses as addressNumber() gives, made by the server itself.
void fill(const QString &conninfo, int rows)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("fill"));
    db.setConnectOptions(parseServerSetting(conninfo).connectOptions);
    require(db.open(), "a connection to the server");
    QSqlQuery query(db);
    const bool filled = query.exec(
        QStringLiteral("INSERT INTO a (Address) SELECT 'http://site' || (i % 9973) || "
                       "'.example.org/path/page-' || i || '.html' FROM generate_series(0, %1) AS i "
                       "ORDER BY i")
            .arg(rows - 1));
    require(filled, qPrintable(query.lastError().text()));
}

void window()
{
    auto application = mainWindowWithoutPages();
    Form1->show();
    require(QTest::qWaitForWindowExposed(Form1), "the window shown");
    out << "shown," << sinceStart.elapsed() << '\n';
    QElapsedTimer sinceShown;
    sinceShown.start();
    Form1->activateWindow();
    require(QTest::qWaitForWindowActive(Form1), "the window active");
    Form1->ComboBox1->setFocus();
    out << "firstkey," << millisecondsOf([] {
        QTest::keyClick(Form1->ComboBox1, 's');
        QCoreApplication::processEvents();
    }) << '\n';
    require(QTest::qWaitFor([] { return Form1->History->suggestions().ready(); }, 600000),
            "the suggestions' index");
    out << "indexed," << sinceShown.elapsed() << ',' << Form1->History->suggestions().memoryBytes()
        << ',' << residentMiB() << '\n';
    QTest::keyClick(Form1->ComboBox1, Qt::Key_Escape);
    const double ms = millisecondsOf([] { Form1->ComboBox1->showPopup(); });
    const int rows = Form1->ComboBox1->count();
    out << "dropdown," << ms << ',' << rows << '\n';
    // The list shows the table's rows oldest first.
    require(Form1->ComboBox1->itemText(rows - 1) == addressNumber(rows - 1),
            "the rows in the table's order");
    Form1->ComboBox1->hidePopup();
}

void desk(const QString &conninfo, int number, int distinct, int shared)
{
    const ServerSetting server = parseServerSetting(conninfo);
    QTemporaryDir home;
    PendingAddresses pending(nullptr, std::chrono::minutes(10),
                             home.filePath(QStringLiteral("queue")), serverAddressWriter(server),
                             {}, {});
    QElapsedTimer storing;
    storing.start();
    for (int i = 0; i < std::max(distinct, shared); ++i) {
        for (const auto &[count, address] :
             {std::pair{distinct,
                        QStringLiteral("http://desk%1.example/own-%2").arg(number).arg(i)},
              std::pair{shared, QStringLiteral("http://shared.example/page-%1").arg(i)}}) {
            if (i >= count)
                continue;
            out << "kept," << address << ',' << nowMs() << '\n';
            pending.keep(address);
        }
    }
    out.flush();
    require(QTest::qWaitFor([&] { return pending.idle(); }, 600000), "every address stored");
    out << "stored," << storing.elapsed() << '\n';
}

void watch(const QString &conninfo, int count)
{
    AddressSuggester suggestions;
    ServerHistory history(parseServerSetting(conninfo));
    QObject::connect(&history, &ServerHistory::indexRead, &suggestions,
                     &AddressSuggester::adoptIndex);
    int seen = 0;
    QObject::connect(&history, &ServerHistory::added, [&](const QStringList &addresses) {
        const qint64 now = nowMs();
        for (const QString &address : addresses) {
            if (suggestions.knows(address))
                continue;
            ++seen;
            out << "seen," << address << ',' << now << '\n';
        }
        suggestions.learn(addresses);
    });
    history.start();
    require(QTest::qWaitFor([&] { return suggestions.ready(); }, 600000), "the history read");
    out << "watching\n";
    out.flush();
    require(QTest::qWaitFor([&] { return seen >= count; }, 1200000), "every address seen");
}

void stall(const QString &conninfo, const QString &host, int port)
{
    TcpProxy link(host, quint16(port));
    QString through = conninfo;
    through.replace(QStringLiteral("PROXYPORT"), QString::number(link.port()));
    QFile::remove(QStringLiteral("ai.ini"));
    QFile settings(QStringLiteral("ai.ini"));
    require(settings.open(QIODevice::WriteOnly), "ai.ini written");
    settings.write("[Database]\nServer=" + through.toUtf8() + "\n");
    settings.close();
    {
        auto application = mainWindowWithoutPages();
        Form1->show();
        require(QTest::qWaitForWindowExposed(Form1), "the window shown");
        require(QTest::qWaitFor([] { return Form1->History->suggestions().ready(); }, 600000),
                "the suggestions' index");
        link.stall();
        Form1->activateWindow();
        require(QTest::qWaitForWindowActive(Form1), "the window active");
        EventLoopGaps gaps;
        for (int i = 0; i < 3; ++i) {
            Form1->ComboBox1->lineEdit()->clear();
            Form1->ComboBox1->setFocus();
            for (const QChar c : QStringLiteral("http://stalled%1.example/").arg(i)) {
                QTest::keyClick(Form1->ComboBox1, c.toLatin1());
                QTest::qWait(40); // a brisk typist: 25 keys a second
            }
            QTest::mouseClick(Form1->BGo, Qt::LeftButton);
            QTest::qWait(200);
        }
        out << "gap," << gaps.longestMs() << '\n';
        out.flush();
    }
}

} // namespace

int main(int argc, char **argv)
{
    sinceStart.start();
    QApplication app(argc, argv);
    int status = 0;
    {
        const SharedStateScope shared;
        const QStringList args = app.arguments().mid(1);
        const QString mode = args.value(0);
        if (mode == QLatin1String("fill"))
            fill(args.value(1), args.value(2).toInt());
        else if (mode == QLatin1String("window"))
            window();
        else if (mode == QLatin1String("desk"))
            desk(args.value(1), args.value(2).toInt(), args.value(3).toInt(),
                 args.value(4).toInt());
        else if (mode == QLatin1String("watch"))
            watch(args.value(1), args.value(2).toInt());
        else if (mode == QLatin1String("stall"))
            stall(args.value(1), args.value(2), args.value(3).toInt());
        else
            status = 2;
    }
    out.flush();
    if (threadsLeftRunning())
        std::_Exit(status);
    return status;
}
