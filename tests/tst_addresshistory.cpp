#include "addresshistory/addresshistory.h"
#include "core/exception.h"
#include "history/addressqueuefile.h"
#include "localstore/addressstore.h"
#include "tests/support/deskdatabase.h"
#include "tests/support/fulldisk.h"
#include "tests/support/othercopylock.h"
#include "tests/support/postgresserver.h"
#include "tests/support/workfolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>

#include <memory>
#include <optional>

// What the user hears of each store's faults, and how often: the history's front on real stores
// (db1.mdb in a folder of the test's, a PostgreSQL server of its own), without a window. What the
// front says is recorded; what "GO!" meets is what keep() throws, said by the window at each click.

namespace {

constexpr int waitMs = 120000; // generous: a loaded machine, a server starting
// Long enough for a store to be tried again several times: a server's faults are tried again
// within two seconds, then four.
constexpr int againMs = 6000;

const QString first = QStringLiteral("http://first.example/");
const QString second = QStringLiteral("http://second.example/");
const QString cyrillicFirst = QStringLiteral("http://пример.example/один");
const QString cyrillicSecond = QStringLiteral("http://пример.example/два");

// Bytes that are no database: SQLite reads the first page and finds no header.
QByteArray notADatabase()
{
    return QByteArray(4096, '\x5a');
}

// A loopback port nothing listens on.
int closedPort()
{
    QTcpServer server;
    if (!server.listen(QHostAddress::LocalHost))
        return 0;
    return server.serverPort();
}

// What the front said, one "kind: message" a line, and which kinds' boxes stand.
struct Recording
{
    QStringList said;
    bool boxesStand = false;

    AddressHistory::Say say()
    {
        return [this](const QString &kind, const QString &message) {
            said.append(kind + QStringLiteral(": ") + message);
        };
    }
    AddressHistory::Standing standing()
    {
        return [this](const QString &) { return boxesStand; };
    }
};

// "GO!" on the address: what keep() throws is said by the window, at each click.
void confirm(AddressHistory &history, Recording &recording, const QString &address)
{
    try {
        history.keep(address);
    } catch (const Exception &refused) {
        recording.said.append(QStringLiteral("click: ") + refused.message());
    }
}

// Each expected line is "kind: words the message holds".
bool matches(const QStringList &said, const QStringList &expected)
{
    if (said.size() != expected.size())
        return false;
    for (qsizetype i = 0; i < said.size(); ++i) {
        const qsizetype colon = expected[i].indexOf(QStringLiteral(": "));
        const QString kind = expected[i].left(colon);
        const QString words = expected[i].mid(colon + 2);
        if (!said[i].startsWith(kind + QStringLiteral(": ")) || !said[i].contains(words))
            return false;
    }
    return true;
}

} // namespace

class TestAddressHistory : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init() { removeServerQueues(); }
    void cleanup() { removeServerQueues(); }
    void eachFaultIsSaidOnceOrEachTime_data();
    void eachFaultIsSaidOnceOrEachTime();
    void cleanupTestCase() { m_server.reset(); }

private:
    static void removeServerQueues()
    {
        QDir(QFileInfo(AddressQueueFile::forServer()).absolutePath()).removeRecursively();
    }
    // A database on the test's server, in the encoding given, with the address table unless
    // bare; its connection string for a desk.
    QString serverDatabase(const QString &encoding = QStringLiteral("UTF8"), bool bare = false);

    std::unique_ptr<PostgresServer> m_server;
    int m_databases = 0;
    QString m_lastDatabase;
};

void TestAddressHistory::initTestCase()
{
    m_server = std::make_unique<PostgresServer>();
    QVERIFY2(m_server->problem().isEmpty(), qPrintable(m_server->problem()));
}

QString TestAddressHistory::serverDatabase(const QString &encoding, bool bare)
{
    m_lastDatabase = QStringLiteral("history%1").arg(++m_databases);
    return deskDatabase(*m_server, m_lastDatabase, encoding, bare);
}

void TestAddressHistory::eachFaultIsSaidOnceOrEachTime_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<bool>("boxesStand"); // whether the user leaves what is said unanswered
    // What is said once the first address is confirmed, then once the second is: each line a
    // kind and words of its message.
    QTest::addColumn<QStringList>("afterFirst");
    QTest::addColumn<QStringList>("afterSecond");

    const QString missing = QStringLiteral("Файл базы адресов db1.mdb не найден в папке");
    // The connection and the list each fail as the window opens, as they would at each try.
    QTest::newRow("db1.mdb missing: by both at opening, then at each click")
        << QStringLiteral("missing") << false
        << QStringList{QStringLiteral("opening: ") + missing, QStringLiteral("opening: ") + missing,
                       QStringLiteral("click: ") + missing}
        << QStringList{QStringLiteral("click: ") + missing};
    const QString cannotOpen = QStringLiteral("Не удаётся открыть базу адресов db1.mdb");
    QTest::newRow("db1.mdb damaged: by both at opening, then at each click")
        << QStringLiteral("damaged") << false
        << QStringList{QStringLiteral("opening: ") + cannotOpen,
                       QStringLiteral("opening: ") + cannotOpen,
                       QStringLiteral("click: ") + cannotOpen + QStringLiteral(": file is not a")}
        << QStringList{QStringLiteral("click: ") + cannotOpen};
    const QString refused = QStringLiteral("База адресов db1.mdb не выполнила запрос");
    QTest::newRow("db1.mdb refusing writes: at each click")
        << QStringLiteral("read-only") << false << QStringList{QStringLiteral("click: ") + refused}
        << QStringList{QStringLiteral("click: ") + refused};
    QTest::newRow("db1.mdb locked: once at opening, the addresses wait unsaid")
        << QStringLiteral("locked") << false
        << QStringList{QStringLiteral("opening: ") + cannotOpen} << QStringList();
    QTest::newRow("disk full: once, for the first address it cannot take")
        << QStringLiteral("full disk") << false
        << QStringList{QStringLiteral("opening: ") + cannotOpen,
                       QStringLiteral("disk: Адрес ") + first + QStringLiteral(" не удалось")}
        << QStringList();
    QTest::newRow("queue unusable: once at opening")
        << QStringLiteral("queue unusable") << false << QStringList{QStringLiteral("queue: ")}
        << QStringList();

    QTest::newRow("server down: never, the sign shows it")
        << QStringLiteral("server down") << false << QStringList() << QStringList();
    QTest::newRow("password in the setting: once")
        << QStringLiteral("password") << false
        << QStringList{QStringLiteral("server: Пароль к серверу адресов")} << QStringList();
    QTest::newRow("desk refused by the server: once")
        << QStringLiteral("refused login") << false
        << QStringList{QStringLiteral("server: не пускает это рабочее место")} << QStringList();
    QTest::newRow("no table on the server: once")
        << QStringLiteral("no table") << false
        << QStringList{QStringLiteral("server: нет таблицы адресов")} << QStringList();
    QTest::newRow("server taking no writes: once")
        << QStringLiteral("read-only server") << false
        << QStringList{QStringLiteral("server: не принимает записи")} << QStringList();
    QTest::newRow("addresses refused, the box answered: each time")
        << QStringLiteral("refused address") << false
        << QStringList{QStringLiteral("refused: Адрес ") + cyrillicFirst +
                       QStringLiteral(" не запомнен")}
        << QStringList{QStringLiteral("refused: Адрес ") + cyrillicSecond +
                       QStringLiteral(" не запомнен")};
    QTest::newRow("addresses refused, the box standing: counted in it")
        << QStringLiteral("refused address") << true
        << QStringList{QStringLiteral("refused: Адрес ") + cyrillicFirst +
                       QStringLiteral(" не запомнен")}
        << QStringList{QStringLiteral("refused: Не запомнено адресов: 2, среди них ") +
                       cyrillicFirst + QStringLiteral(", ") + cyrillicSecond};
}

void TestAddressHistory::eachFaultIsSaidOnceOrEachTime()
{
    QFETCH(QString, fault);
    QFETCH(bool, boxesStand);
    QFETCH(QStringList, afterFirst);
    QFETCH(QStringList, afterSecond);

    WorkFolder folder;
    const QString database = folder.file(QStringLiteral("db1.mdb"));
    if (fault != QLatin1String("missing"))
        QVERIFY(folder.createDatabase());
    QString setting;
    std::unique_ptr<OtherCopyLock> lock;
    std::optional<FullDisk> full;
    if (fault == QLatin1String("damaged")) {
        QVERIFY(folder.write(QStringLiteral("db1.mdb"), notADatabase()));
    } else if (fault == QLatin1String("read-only")) {
        QVERIFY(QFile::setPermissions(database, QFile::ReadOwner | QFile::ReadGroup));
    } else if (fault == QLatin1String("locked") || fault == QLatin1String("full disk")) {
        lock = std::make_unique<OtherCopyLock>(database);
        QVERIFY(lock->held());
    } else if (fault == QLatin1String("queue unusable")) {
        QVERIFY(QDir().mkpath(AddressQueueFile::besideDatabase(database)));
    } else if (fault == QLatin1String("server down")) {
        const int port = closedPort();
        QVERIFY(port != 0);
        setting = QStringLiteral("host=127.0.0.1 port=%1 dbname=zolanik user=desk").arg(port);
    } else if (fault == QLatin1String("password")) {
        setting = serverDatabase() + QStringLiteral(" password=secret");
    } else if (fault == QLatin1String("refused login")) {
        setting = m_server->socketConnection(QStringLiteral("postgres"), QStringLiteral("nobody"));
    } else if (fault == QLatin1String("no table")) {
        setting = serverDatabase(QStringLiteral("UTF8"), true);
    } else if (fault == QLatin1String("read-only server")) {
        setting = serverDatabase();
        QCOMPARE(m_server->run(QStringLiteral("postgres"),
                               QStringLiteral("ALTER DATABASE %1 SET "
                                              "default_transaction_read_only = on")
                                   .arg(m_lastDatabase)),
                 QString());
    } else if (fault == QLatin1String("refused address")) {
        setting = serverDatabase(QStringLiteral("LATIN1"));
    }
    const bool cyrillic = fault == QLatin1String("refused address");

    Recording recording;
    recording.boxesStand = boxesStand;
    AddressHistory history(setting, recording.say(), recording.standing());
    QSignalSpy reachability(&history, &AddressHistory::reachabilityChanged);
    history.start();
    if (fault == QLatin1String("full disk")) {
        full.emplace(16);
        QVERIFY(full->set());
    }

    confirm(history, recording, cyrillic ? cyrillicFirst : first);
    QTRY_VERIFY_WITH_TIMEOUT(recording.said.size() >= afterFirst.size(), waitMs);
    QVERIFY2(matches(recording.said, afterFirst), qPrintable(recording.said.join(u'\n')));
    // The fault is met again: said again only where that is its rule.
    confirm(history, recording, cyrillic ? cyrillicSecond : second);
    // The queue is written before keep() returns: the disk has room again for the test's output.
    full.reset();
    const QStringList all = afterFirst + afterSecond;
    QTRY_VERIFY_WITH_TIMEOUT(recording.said.size() >= all.size(), waitMs);
    QVERIFY(!QTest::qWaitFor([&] { return recording.said.size() > all.size(); }, againMs));
    QVERIFY2(matches(recording.said, all), qPrintable(recording.said.join(u'\n')));

    if (fault == QLatin1String("server down")) {
        QVERIFY(!reachability.isEmpty());
        QCOMPARE(reachability.last().at(0).toBool(), false);
    }
    // What waited is written once the store takes it again, and nothing more is said.
    if (lock) {
        QVERIFY(lock->rollback());
        QTRY_VERIFY_WITH_TIMEOUT(history.idle(), waitMs);
        QVERIFY2(matches(recording.said, all), qPrintable(recording.said.join(u'\n')));
        AddressStoreComponents store;
        QCOMPARE(ListAddresses(store.ADOQ, store.ADOQAddress), (QStringList{first, second}));
    }
}

QTEST_GUILESS_MAIN(TestAddressHistory)
#include "tst_addresshistory.moc"
