// What a look at whether a path answers costs, and a bookmark's click, which makes several.
//
//   bench_pathprobe looks LOOKS ROUNDS   in each round LOOKS looks at a local file the former way
//       (a thread each) and LOOKS through the looking thread, in turn, the first way alternating:
//       "look,former,<median µs>", "look,kept,<median µs>" over the rounds, then
//       "threads,<threads of this process>"
//   bench_pathprobe clicks CLICKS        the window in a fresh working folder, its two bookmarks
//       clicked in turn: "click,<median ms>"; bench_pathprobe_former is the same program with the
//       former looks
//   bench_pathprobe both RUNS CLICKS     "clicks" in RUNS processes of each program in turn, the
//       first alternating: "click,former,<median ms>", "click,kept,<median ms>" over the runs
// Every mode makes a QApplication: run it offscreen where there is no display.
#include "app/sharedstate.h"
#include "bench/benchsupport.h"
#include "bench/benchwindow.h"
#include "bench/formerpathprobe.h"
#include "core/pathprobe.h"
#include "tools/addressschema.h"
#include "ui/unit1.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>

#include <functional>

namespace {

QTextStream out(stdout);

int threadsOfThisProcess()
{
    QFile status(QStringLiteral("/proc/self/status"));
    require(status.open(QIODevice::ReadOnly), "/proc/self/status");
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("Threads:"))
            return line.mid(8).trimmed().toInt();
    return -1;
}

void looks(int count, int rounds)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("ai.ini"));
    QFile file(path);
    require(file.open(QIODevice::WriteOnly), "a file to look at");
    file.close();
    using Look = std::function<bool(const QString &, int)>;
    const Look former = formerPathAnswers;
    const Look kept = pathAnswers;
    const auto microsecondsPerLook = [&](const Look &look) {
        bool answered = true;
        const double ms = millisecondsOf([&] {
            for (int i = 0; i < count; ++i)
                answered = look(path, folderAnswerWaitMs) && answered;
        });
        require(answered, "every look answered");
        return ms * 1000 / count;
    };
    QList<double> formerTimes;
    QList<double> keptTimes;
    for (int round = 0; round < rounds; ++round) {
        if (round % 2) {
            keptTimes << microsecondsPerLook(kept);
            formerTimes << microsecondsPerLook(former);
        } else {
            formerTimes << microsecondsPerLook(former);
            keptTimes << microsecondsPerLook(kept);
        }
    }
    out << "look,former," << median(formerTimes) << '\n';
    out << "look,kept," << median(keptTimes) << '\n';
    out << "threads," << threadsOfThisProcess() << '\n';
}

void clicks(int count)
{
    QTemporaryDir folder;
    require(QDir::setCurrent(folder.path()), "the working folder");
    QFile settings(QStringLiteral("ai.ini"));
    require(settings.open(QIODevice::WriteOnly) &&
                settings.write("[Today]\nB1=http://one.example/\nB2=http://two.example/\n") > 0,
            "ai.ini");
    settings.close();
    require(createAddressDatabase(QStringLiteral("db1.mdb")).isEmpty(), "db1.mdb");
    const SharedStateScope shared;
    auto application = mainWindowWithoutPages();
    Form1->show();
    require(QTest::qWaitForWindowExposed(Form1), "the window shown");
    QList<double> times;
    for (int i = 0; i < count; ++i) {
        QPushButton *bookmark = i % 2 ? Form1->Button2 : Form1->Button1;
        times << millisecondsOf([bookmark] { QTest::mouseClick(bookmark, Qt::LeftButton); });
        QCoreApplication::processEvents();
    }
    out << "click," << median(times) << '\n';
}

double clickMsOf(const QString &program, int count)
{
    QProcess run;
    run.start(QCoreApplication::applicationDirPath() + QLatin1Char('/') + program,
              {QStringLiteral("clicks"), QString::number(count)});
    require(run.waitForFinished(600000) && run.exitCode() == 0, "a run of clicks");
    const QList<QByteArray> said = run.readAllStandardOutput().trimmed().split(',');
    require(said.size() == 2 && said.first() == "click", "a click's time");
    return said.last().toDouble();
}

void both(int runs, int count)
{
    const QString former = QStringLiteral("bench_pathprobe_former");
    const QString kept = QStringLiteral("bench_pathprobe");
    QList<double> formerTimes;
    QList<double> keptTimes;
    for (int run = 0; run < runs; ++run) {
        if (run % 2) {
            keptTimes << clickMsOf(kept, count);
            formerTimes << clickMsOf(former, count);
        } else {
            formerTimes << clickMsOf(former, count);
            keptTimes << clickMsOf(kept, count);
        }
    }
    out << "click,former," << median(formerTimes) << '\n';
    out << "click,kept," << median(keptTimes) << '\n';
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    const QString mode = args.value(0);
    if (mode == QLatin1String("looks"))
        looks(args.value(1, QStringLiteral("1000")).toInt(),
              args.value(2, QStringLiteral("31")).toInt());
    else if (mode == QLatin1String("clicks"))
        clicks(args.value(1, QStringLiteral("201")).toInt());
    else if (mode == QLatin1String("both"))
        both(args.value(1, QStringLiteral("11")).toInt(),
             args.value(2, QStringLiteral("201")).toInt());
    else
        qFatal("usage: bench_pathprobe looks [LOOKS [ROUNDS]] | clicks [CLICKS] | both [RUNS "
               "[CLICKS]]");
    out.flush();
    return 0;
}
