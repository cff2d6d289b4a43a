/*
 * Checks an address index against hand-written answers and against a slow reference that ranks
 * each address by itself. Address lists run newest first, and that order is the only notion of age
 * here, so it must survive from the test data through the builder into the suggestions. The
 * table-driven cases hold both the index and the reference to the same expected lists, which gives
 * the reference its standing for the 5000-address comparison, where no answers are written out.
 * The remaining cases cover duplicates, exact lookup and memory use.
 */
#include "history/addressindex.h"

#include <QRandomGenerator>
#include <QTest>

#include <algorithm>

namespace {

// The list is added in the order given, so a caller passing oldest first would turn the order
// within a rank around.
AddressIndex indexOf(const QStringList &newestFirst)
{
    AddressIndex::Builder builder;
    for (const QString &address : newestFirst)
        builder.add(address);
    return builder.finish();
}

// What the index must answer, worked out the slow way: every address ranked, best rank first,
// the newest first within a rank.
QStringList bruteForce(const QStringList &newestFirst, const QString &typed)
{
    QList<std::pair<int, QString>> ranked;
    QStringList seen;
    for (const QString &address : newestFirst) {
        // contains() compares with letter case, so two spellings of one address both stay, while
        // an exact repeat keeps only its first, newest place.
        if (address.isEmpty() || seen.contains(address))
            continue;
        seen.append(address);
        // Rank 0 means no match and drops the address; among the others a smaller number is
        // better.
        if (const int rank = AddressIndex::rankOf(address, typed))
            ranked.append({rank, address});
    }
    // Only the rank is compared, so the sort has to be stable: equal ranks keep the newest-first
    // order in which they were appended.
    std::stable_sort(ranked.begin(), ranked.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });
    QStringList best;
    // The cut comes after sorting, so an old address with a good rank can still displace newer
    // ones. mid() simply returns fewer when there are not enough.
    for (const auto &[rank, address] : ranked.mid(0, AddressIndex::defaultLimit))
        best.append(address);
    return best;
}

} // namespace

// Qt Test runs each private slot as a test, except that ranking_data() is tied to ranking() by its
// name and supplies its rows. The slots share no fields, so each builds its own index.
class TestAddressIndex : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void ranking_data();
    void ranking();
    void eachAddressOnceInItsOwnLetterCase();
    void holds();
    void agreesWithTheSlowWayOnALongHistory();
    void letterCaseCostsNothing();
};

void TestAddressIndex::ranking_data()
{
    QTest::addColumn<QStringList>("newestFirst");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("expected");
    const QStringList history = {
        QStringLiteral("http://mail.example.org/inbox"),    // newest
        QStringLiteral("https://www.example.com/"),         //
        QStringLiteral("http://news.site.ru/example/page"), //
        QStringLiteral("http://counterexample.net/"),       //
        QStringLiteral("http://example.org/old"),           // oldest
    };
    QTest::newRow("host first, then a word, then inside a word")
        << history << QStringLiteral("exa")
        << QStringList{history[1], history[4], history[0], history[2], history[3]};
    QTest::newRow("www. and the scheme are no part of the host")
        << history << QStringLiteral("www.exa") << QStringList{history[1], history[4]};
    // The typed https does not exclude history[4], which is an http address.
    QTest::newRow("typed with its scheme: by host")
        << history << QStringLiteral("https://www.exam") << QStringList{history[1], history[4]};
    QTest::newRow("letter case ignored, blanks around dropped")
        << history << QStringLiteral("  NEWS ") << QStringList{history[2]};
    QTest::newRow("punctuation across words")
        << history << QStringLiteral("example.org/") << QStringList{history[4], history[0]};
    QTest::newRow("nothing holds it") << history << QStringLiteral("zzz") << QStringList();
    // Trimming leaves nothing to search for, and that gives no suggestions rather than the whole
    // history.
    QTest::newRow("only blanks") << history << QStringLiteral("   ") << QStringList();
    QTest::newRow("Cyrillic words") << QStringList{QStringLiteral("http://пример.рф/Новости"),
                                                   QStringLiteral("http://site.ru/новости")}
                                    << QStringLiteral("новости")
                                    << QStringList{QStringLiteral("http://пример.рф/Новости"),
                                                   QStringLiteral("http://site.ru/новости")};
    // A word far into a long address (a pasted query) is still found, after those where a word
    // near the start begins with the text.
    const QString longQuery = QStringLiteral("http://long.example/?") +
                              QStringLiteral("x=1&").repeated(AddressIndex::wordStartBytes / 4) +
                              QStringLiteral("report=2");
    QTest::newRow("word past the indexed start of a long address")
        << QStringList{longQuery, QStringLiteral("http://old.example/report")}
        << QStringLiteral("report")
        << QStringList{QStringLiteral("http://old.example/report"), longQuery};
}

void TestAddressIndex::ranking()
{
    QFETCH(QStringList, newestFirst);
    QFETCH(QString, typed);
    QFETCH(QStringList, expected);
    QCOMPARE(indexOf(newestFirst).suggest(typed), expected);
    QCOMPARE(bruteForce(newestFirst, typed), expected);
}

void TestAddressIndex::eachAddressOnceInItsOwnLetterCase()
{
    const AddressIndex index =
        indexOf({QStringLiteral("http://Example.org/A"), QString(),
                 QStringLiteral("http://example.org/a"), QStringLiteral("http://Example.org/A")});
    // Four entries go in: the empty one and the exact repeat are dropped, leaving two spellings
    // that differ in letter case.
    QCOMPARE(index.size(), 2);
    QCOMPARE(index.suggest(QStringLiteral("example.org/a")),
             (QStringList{QStringLiteral("http://Example.org/A"),
                          QStringLiteral("http://example.org/a")}));
}

void TestAddressIndex::holds()
{
    const AddressIndex index =
        indexOf({QStringLiteral("http://Example.org/A"), QStringLiteral("http://example.org/ab")});
    QVERIFY(index.holds(QStringLiteral("http://Example.org/A")));
    QVERIFY(index.holds(QStringLiteral("http://example.org/ab")));
    // This is a prefix of one stored address and differs from the other only in letter case;
    // neither is enough, since holds() wants the whole address exactly.
    QVERIFY(!index.holds(QStringLiteral("http://example.org/a")));
    QVERIFY(!index.holds(QStringLiteral("example.org/ab")));
}

// Many blocks, many addresses per word and per host: the shortcuts through the blocks must find
// exactly what ranking every address one by one finds.
void TestAddressIndex::agreesWithTheSlowWayOnALongHistory()
{
    // The fixed seed gives the same history on every run, so a mismatch can be reproduced.
    QRandomGenerator random(20261215);
    // Nine names with 40 numbers make 360 host spellings, about 14 addresses for each. Some differ
    // only in letter case, and "news" is also the start of "newsroom", so neighbouring words have
    // to be told apart.
    const QStringList hosts = {
        QStringLiteral("news"), QStringLiteral("mail"),     QStringLiteral("www.shop"),
        QStringLiteral("map"),  QStringLiteral("notes"),    QStringLiteral("newsroom"),
        QStringLiteral("NEWS"), QStringLiteral("WWW.Shop"), QStringLiteral("Почта")};
    const QStringList words = {QStringLiteral("page"), QStringLiteral("map"),
                               QStringLiteral("New"),  QStringLiteral("a-b"),
                               QStringLiteral("x"),    QStringLiteral("PaGe"),
                               QStringLiteral("Ёж")};
    QStringList history;
    for (int i = 0; i < 5000; ++i) {
        history.append(
            QStringLiteral("%1://%2%3.example/%4/%5?q=%6")
                .arg(random.bounded(2) ? QStringLiteral("http") : QStringLiteral("https"))
                .arg(hosts[random.bounded(hosts.size())])
                .arg(random.bounded(40))
                .arg(words[random.bounded(words.size())])
                .arg(random.bounded(1000))
                .arg(words[random.bounded(words.size())]));
    }
    const AddressIndex index = indexOf(history);
    // The texts range from "x", found in every address through ".example", to "zz", found in none.
    // Several repeat an earlier one in other letter case, and the Cyrillic ones need fromUtf8()
    // because these are plain char strings.
    for (const char *typed : {"n",      "ne",     "news1",      "map",        "ma",
                              "a",      "ap",     "x",          "page/9",     "e/",
                              "/",      "-b",     "www.sh",     "https://ma", "mail3.example/new",
                              "q=x",    "zz",     "7",          "99",         "NE",
                              "Www.SH", "pAgE/1", "HTTPS://MA", "почта",      "ПОЧ",
                              "ёж",     "Q=Ё"}) {
        QCOMPARE(index.suggest(QString::fromUtf8(typed)),
                 bruteForce(history, QString::fromUtf8(typed)));
    }
}

// Addresses pasted with tokens in both cases are the longest ones: their letter case must not
// cost a second copy of each.
void TestAddressIndex::letterCaseCostsNothing()
{
    QStringList mixed;
    QStringList lower;
    for (int i = 0; i < 2000; ++i) {
        // One arg() call fills both %1 places, so the number appears in the host and in the token.
        mixed.append(
            QStringLiteral("https://Site%1.example/Search?Token=AbCdEfGhIjKlMnOpQrStUvWx%1")
                .arg(i));
        lower.append(mixed.last().toLower());
    }
    const AddressIndex kept = indexOf(mixed);
    // The addresses are plain ASCII, so lowering them keeps their byte length and the two totals
    // can be compared for exact equality.
    QCOMPARE(kept.memoryBytes(), indexOf(lower).memoryBytes());
    QCOMPARE(kept.suggest(QStringLiteral("site1999.")), QStringList{mixed.last()});
    QVERIFY(kept.holds(mixed.first()));
    // Suggestions ignore letter case, but the original spelling is what is kept, so the lowered
    // one is not held.
    QVERIFY(!kept.holds(lower.first()));
}

QTEST_GUILESS_MAIN(TestAddressIndex)
#include "tst_addressindex.moc"
