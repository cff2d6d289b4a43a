#include "server/catchup.h"

#include <QTest>

#include <algorithm>
#include <set>

namespace {

// "1-3 7" as {1, 2, 3, 7}; "-" as none.
std::set<qint64> ids(const QString &text)
{
    std::set<qint64> found;
    for (const QString &part : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        if (part == QLatin1String("-"))
            continue;
        const QStringList range = part.split(QLatin1Char('-'));
        for (qint64 id = range.first().toLongLong(); id <= range.last().toLongLong(); ++id)
            found.insert(id);
    }
    return found;
}

QString named(const std::set<qint64> &found)
{
    QStringList parts;
    for (auto it = found.begin(); it != found.end();) {
        auto last = it;
        while (std::next(last) != found.end() && *std::next(last) == *last + 1)
            ++last;
        parts.append(*it == *last ? QString::number(*it)
                                  : QStringLiteral("%1-%2").arg(*it).arg(*last));
        it = std::next(last);
    }
    return parts.isEmpty() ? QStringLiteral("-") : parts.join(QLatin1Char(' '));
}

} // namespace

class TestCatchUp : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void rowsAreToldOnceWhateverOrderTheyCommitIn_data();
    void rowsAreToldOnceWhateverOrderTheyCommitIn();
};

// Each row is a script of the table's life and the desk's reads, one step a line:
//   commit IDS           rows with these ids become visible
//   index @T             the desk reads an index of every visible row at time T (ms)
//   read @T from F told IDS
//                        a catch-up at time T reads the rows above F, and tells these
void TestCatchUp::rowsAreToldOnceWhateverOrderTheyCommitIn_data()
{
    QTest::addColumn<QString>("script");
    QTest::newRow("rows in order") << "index @0\n"
                                      "commit 1-3\n"
                                      "read @10 from 0 told 1-3\n"
                                      "commit 4\n"
                                      "read @20 from 3 told 4\n"
                                      "read @3100 from 4 told -\n";
    QTest::newRow("a late commit fills a gap, told once")
        << "commit 1-150\n"
           "index @0\n"
           // The last hundred ids below the index's newest are read again: the index held them,
           // the list of rows told did not.
           "commit 151 153\n"
           "read @100 from 49 told 50-151 153\n"
           "commit 152\n"
           "read @200 from 49 told 152\n"
           "read @250 from 49 told -\n";
    QTest::newRow("a gap expires, and what is below it is read no more")
        << "commit 1 2 4\n"
           "read @0 from 0 told 1 2 4\n"
           "read @3000 from 2 told -\n"
           "read @3001 from 4 told -\n"
           // Its statement took too long to be waited for.
           "commit 3\n"
           "read @3100 from 4 told -\n"
           "commit 5\n"
           "read @3200 from 4 told 5\n";
    QTest::newRow("a gap seen later keeps the rows above it told once")
        << "commit 1 5\n"
           "read @0 from 0 told 1 5\n"
           "commit 2 3 6\n"
           "read @1000 from 1 told 2 3 6\n"
           "commit 4\n"
           "read @2000 from 1 told 4\n"
           "read @3500 from 6 told -\n";
    QTest::newRow("ids going back are left to the next index")
        << "commit 1-5 50\n"
           "index @0\n"
           "read @4000 from 50 told -\n"
           // A sequence set back by hand hands out ids below the newest row.
           "commit 6\n"
           "read @4100 from 50 told -\n"
           "commit 51\n"
           "read @4200 from 50 told 51\n";
}

void TestCatchUp::rowsAreToldOnceWhateverOrderTheyCommitIn()
{
    QFETCH(QString, script);
    CatchUp catchUp;
    std::set<qint64> visible;
    for (const QString &line : script.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QStringList words = line.split(QLatin1Char(' '));
        const qint64 at = words.value(1).mid(1).toLongLong();
        if (words.first() == QLatin1String("commit")) {
            const std::set<qint64> added = ids(line.section(QLatin1Char(' '), 1));
            visible.insert(added.begin(), added.end());
        } else if (words.first() == QLatin1String("index")) {
            catchUp.indexRead(visible.empty() ? 0 : *visible.rbegin(), at);
        } else {
            QCOMPARE(words.value(2), QStringLiteral("from"));
            const qint64 from = catchUp.readFrom(at);
            QVERIFY2(from == words.value(3).toLongLong(), qPrintable(line));
            std::set<qint64> told;
            for (auto it = visible.upper_bound(from); it != visible.end(); ++it) {
                if (catchUp.rowRead(*it, at))
                    told.insert(*it);
            }
            QVERIFY2(told == ids(line.section(QLatin1String(" told "), 1)),
                     qPrintable(line + QStringLiteral(": told ") + named(told)));
        }
    }
}

QTEST_GUILESS_MAIN(TestCatchUp)
#include "tst_catchup.moc"
