#include "core/exception.h"
#include "localstore/addresslist.h"
#include "localstore/addressstore.h"
#include "tests/support/workfolder.h"

#include <QRandomGenerator>
#include <QTest>

#include <numeric>

namespace {

QStringList numbered(int count)
{
    QStringList rows;
    for (int i = 0; i < count; ++i)
        rows << QStringLiteral("http://site%1.example/%2").arg(i % 7).arg(i);
    return rows;
}

// The list's rows as stored (what a pick puts into the box), read in a jumbled order, as scrolling
// and jumping read them.
QStringList shown(const AddressList &list, int role = Qt::EditRole)
{
    QStringList rows(list.rowCount());
    QList<int> order(list.rowCount());
    std::iota(order.begin(), order.end(), 0);
    std::shuffle(order.begin(), order.end(), *QRandomGenerator::global());
    for (int row : order)
        rows[row] = list.index(row).data(role).toString();
    return rows;
}

// The list over the working folder's table, as the window holds it.
struct ListOfTheTable
{
    AddressStoreComponents store;
    AddressList list{store.ADOQ, store.ADOQAddress, store.ADOConnection1};
};

} // namespace

class TestAddressList : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void showsEveryRowInTheListStatementsOrder_data();
    void showsEveryRowInTheListStatementsOrder();
    void countFollowsAdditionsHereAndElsewhere();
    void failedRefreshKeepsTheRows();
    void rowsPutInByOtherMeansShowOnOneLine();
};

// Rows a person or another program put into the table: each shows on one line, and for what it is.
void TestAddressList::rowsPutInByOtherMeansShowOnOneLine()
{
    WorkFolder folder;
    QVERIFY(folder.execSql(QStringLiteral("CREATE TABLE a (Address VARCHAR(255))")));
    QVERIFY(folder.execSql(QStringLiteral(
        "INSERT INTO a (Address) VALUES (NULL), (''), ('http://a/' || char(10) || 'b'), "
        "(x'00ff10'), ('http://c/' || char(9) || 'd')")));
    ListOfTheTable table;
    AddressList &list = table.list;
    list.refresh();
    QVERIFY(list.readsOnDemand());
    QCOMPARE(
        shown(list, Qt::DisplayRole),
        (QStringList{QStringLiteral("(пусто)"), QStringLiteral("(пусто)"),
                     QStringLiteral("http://a/ b"), QStringLiteral("(двоичные данные, 3 байт)"),
                     QStringLiteral("http://c/ d")}));
    QCOMPARE(shown(list), (QStringList{QString(), QString(), QStringLiteral("http://a/\nb"),
                                       QStringLiteral("(двоичные данные, 3 байт)"),
                                       QStringLiteral("http://c/\td")}));
}

void TestAddressList::showsEveryRowInTheListStatementsOrder_data()
{
    QTest::addColumn<QString>("schema");
    QTest::addColumn<QString>("afterwards"); // a statement run once the rows are in
    QTest::addColumn<bool>("onDemand");
    const QString plain = QStringLiteral("CREATE TABLE a (Address VARCHAR(255))");
    QTest::newRow("many pages") << plain << QString() << true;
    QTest::newRow("rows deleted here and there")
        << plain << QStringLiteral("DELETE FROM a WHERE rowid % 3 = 0 OR rowid BETWEEN 200 AND 400")
        << true;
    QTest::newRow("null addresses")
        << plain << QStringLiteral("UPDATE a SET Address = NULL WHERE rowid % 100 = 1") << true;
    QTest::newRow("other columns first")
        << QStringLiteral("CREATE TABLE a (Id INTEGER, Note TEXT, Address VARCHAR(255))")
        << QString() << true;
    // Rows come back in their key's order: not the order they were added in.
    QTest::newRow("table without rowids")
        << QStringLiteral("CREATE TABLE a (Address TEXT PRIMARY KEY) WITHOUT ROWID") << QString()
        << false;
}

void TestAddressList::showsEveryRowInTheListStatementsOrder()
{
    QFETCH(QString, schema);
    QFETCH(QString, afterwards);
    QFETCH(bool, onDemand);
    WorkFolder folder;
    QVERIFY(folder.execSql(schema));
    QVERIFY(folder.execSql(QStringLiteral("INSERT INTO a (Address) VALUES (?)"), numbered(800)));
    if (!afterwards.isEmpty())
        QVERIFY(folder.execSql(afterwards));

    ListOfTheTable table;
    AddressList &list = table.list;
    list.refresh();
    QCOMPARE(list.readsOnDemand(), onDemand);
    AddressStoreComponents reference;
    QCOMPARE(shown(list), ListAddresses(reference.ADOQ, reference.ADOQAddress));
}

// Counted once, in the background; what this program adds is counted without reading the table
// again, what another program adds is found at the next refresh, and a refresh shows the rows of
// its moment.
void TestAddressList::countFollowsAdditionsHereAndElsewhere()
{
    WorkFolder folder;
    QVERIFY(folder.createDatabase(numbered(600)));
    ListOfTheTable table;
    AddressList &list = table.list;
    list.prepare();
    QTRY_VERIFY_WITH_TIMEOUT(list.countKnown(), 60000);

    AddAddress(table.store.ADOQ1, QStringLiteral("http://here/1"));
    AddAddress(table.store.ADOQ1, QStringLiteral("http://here/2"));
    list.refresh();
    QCOMPARE(list.rowCount(), 602);
    QCOMPARE(list.index(601).data().toString(), QStringLiteral("http://here/2"));

    {
        AddressStoreComponents elsewhere;
        AddAddress(elsewhere.ADOQ1, QStringLiteral("http://elsewhere/"));
    }
    QCOMPARE(list.rowCount(), 602);
    list.refresh();
    AddAddress(table.store.ADOQ1, QStringLiteral("http://after-the-refresh/"));
    QCOMPARE(list.rowCount(), 603);
    QCOMPARE(shown(list).mid(600),
             (QStringList{QStringLiteral("http://here/1"), QStringLiteral("http://here/2"),
                          QStringLiteral("http://elsewhere/")}));
    list.refresh();
    QCOMPARE(list.rowCount(), 604);
}

void TestAddressList::failedRefreshKeepsTheRows()
{
    WorkFolder folder;
    QVERIFY(folder.createDatabase(numbered(300)));
    ListOfTheTable table;
    AddressList &list = table.list;
    list.refresh();
    const QStringList before = shown(list);
    QCOMPARE(before.size(), 300);
    QVERIFY(folder.execSql(QStringLiteral("ALTER TABLE a RENAME TO b")));
    QVERIFY_THROWS_EXCEPTION(Exception, list.refresh());
    QCOMPARE(shown(list), before);
}

QTEST_GUILESS_MAIN(TestAddressList)
#include "tst_addresslist.moc"
