#include "addressbox/dropdowncombobox.h"
#include "addressbox/suggestionlist.h"
#include "addresshistory/addresshistory.h"
#include "core/folderlock.h"
#include "core/threadsleftrunning.h"
#include "history/addressqueuefile.h"
#include "history/addresssuggester.h"
#include "history/pendingaddresses.h"
#include "server/serveradmin.h"
#include "server/serverhistory.h"
#include "server/serverschema.h"
#include "server/serversetting.h"
#include "tests/guisupport/formfixture.h"
#include "tests/support/eventloopgaps.h"
#include "tests/support/postgresserver.h"
#include "tests/support/residentmemory.h"
#include "tests/support/serversession.h"
#include "tests/support/serversettings.h"
#include "tests/support/tcpproxy.h"
#include "ui/sharedhistorysign.h"
#include "ui/unit1.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>

#include <cstdio>
#include <cstdlib>
#include <memory>

#include <unistd.h>

namespace {

constexpr int serverWaitMs = 60000; // generous: a loaded machine, a server starting

void type(const QString &text)
{
    Form1->ComboBox1->lineEdit()->clear();
    Form1->ComboBox1->lineEdit()->insert(text);
}

void go(const QString &address)
{
    type(address);
    QTest::mouseClick(Form1->BGo, Qt::LeftButton);
}

QStringList listItems()
{
    Form1->ComboBox1->showPopup();
    Form1->ComboBox1->hidePopup();
    QStringList items;
    for (int i = 0; i < Form1->ComboBox1->count(); ++i)
        items.append(Form1->ComboBox1->itemText(i));
    return items;
}

// libpq reads the desk's password from a password file of the test's own.
void usePasswordFile(const QTemporaryDir &home, const QString &password)
{
    const QString passwords = home.filePath(QStringLiteral("pgpass"));
    QFile file(passwords);
    QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(file.errorString()));
    file.write("127.0.0.1:*:*:desk:" + password.toUtf8() + '\n');
    file.close();
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    qputenv("PGPASSFILE", QFile::encodeName(passwords));
}

// Over TCP the server asks for the desk's password: the desk's role gets one, which libpq finds in
// a password file of the test's own while this lasts.
class DeskPassword
{
public:
    DeskPassword(const PostgresServer &server, const QString &password)
        : said(server.run(QStringLiteral("postgres"),
                          QStringLiteral("ALTER ROLE desk PASSWORD '%1'").arg(password)))
    {
        usePasswordFile(m_home, password);
    }
    ~DeskPassword() { qunsetenv("PGPASSFILE"); }
    DeskPassword(const DeskPassword &) = delete;
    DeskPassword &operator=(const DeskPassword &) = delete;

    // What the server said to the password; empty when it took it.
    const QString said;

private:
    QTemporaryDir m_home;
};

bool historyRead()
{
    return QTest::qWaitFor([] { return Form1->History->suggestions().ready(); }, serverWaitMs);
}

} // namespace

class TestSharedHistory : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    // Whatever a test (or an earlier version's run of it) leaves waiting for its server would be
    // said at every later start, here and in the other tests sharing the data folder.
    void init() { removeServerQueues(); }
    void cleanup() { removeServerQueues(); }
    void everyDesksAddressesSuggestedAndListedOldestFirst();
    void goOpensAtOnceAndTheServerHoldsTheAddressOnce();
    void anotherDesksAddressIsSuggestedWhileRunning();
    void serverDownKeepsAddressesAndShowsTheSign();
    void faultsAreSaidOnceAndPagesKeepOpening_data();
    void faultsAreSaidOnceAndPagesKeepOpening();
    void stalledLinkNeverFreezesTheWindow();
    void aSlowLinkIsNoSilentOne();
    void addressesConfirmedUnderAnEarlierSettingReachTheServer_data();
    void addressesConfirmedUnderAnEarlierSettingReachTheServer();
    void addressesReachTheServerTheyWereConfirmedForAlone();
    void queuesOfAnEarlierVersionAreTakenOver();
    void addressesKnownBeforeAreStoredAgainInAnEmptiedTable();
    void addressesOnlyInMemoryGoToDiskOrAreSaidLost();
    void addressesOnlyInMemoryWhileTheDataFolderIsReadOnly();
    void sessionsTheServerEndsAreNoRefusal();
    void aServerWithNoFreeConnectionIsNoRefusal();
    void rowsLongerThanAnAddressNeverHoldTheWindow();
    void manyRowsAnAddressLongNeverHoldTheWindow();
    void stalledServerHoldsNeitherTheWindowNorItsClosing();
    void aHistoryMadeAgainIsReadAfresh_data();
    void aHistoryMadeAgainIsReadAfresh();
    void aRowThatIsNotUtf8HidesNoOther();
    // Here, not in the destructor: the process may end without running destructors (main()).
    void cleanupTestCase() { m_server.reset(); }

private:
    static void removeServerQueues()
    {
        QDir(QFileInfo(AddressQueueFile::forServer()).absolutePath()).removeRecursively();
    }
    // A database with the address table, the given rows added in order, and the desk role's
    // rights, on the test's server unless another is given; the desk's connection string.
    QString deskDatabase(const QStringList &rows = {}, PostgresServer *on = nullptr);
    QString adminOf(const QString &database) const { return m_server->socketConnection(database); }

    std::unique_ptr<PostgresServer> m_server;
    int m_databases = 0;
    QString m_lastDatabase;
};

void TestSharedHistory::initTestCase()
{
    m_server = std::make_unique<PostgresServer>();
    QVERIFY2(m_server->problem().isEmpty(), qPrintable(m_server->problem()));
}

QString TestSharedHistory::deskDatabase(const QStringList &rows, PostgresServer *on)
{
    PostgresServer &server = on ? *on : *m_server;
    m_lastDatabase = QStringLiteral("shared%1").arg(++m_databases);
    const ServerSetting admin = parseServerSetting(server.createDatabase(m_lastDatabase));
    if (const QString problem = createServerSchema(admin, QStringLiteral("desk")).problem;
        !problem.isEmpty())
        qWarning("%s", qPrintable(problem));
    ServerSession session(admin.connectOptions);
    for (const QString &row : rows) {
        QSqlQuery add(session.db());
        add.prepare(QStringLiteral("INSERT INTO a (Address) VALUES (?)"));
        add.addBindValue(row);
        add.exec();
    }
    return server.socketConnection(m_lastDatabase, QStringLiteral("desk"));
}

void TestSharedHistory::everyDesksAddressesSuggestedAndListedOldestFirst()
{
    const QStringList rows = {QStringLiteral("http://oldest.example/"),
                              QStringLiteral("http://middle.example/"),
                              QStringLiteral("http://newest.example/")};
    FormFixture fixture(settingsNaming(deskDatabase(rows)), std::nullopt);
    QVERIFY(fixture.showMainWindow());
    QVERIFY(historyRead());
    QCOMPARE(listItems(), rows);
    QCOMPARE(Form1->History->suggestions().suggest(QStringLiteral("http")),
             (QStringList{rows[2], rows[1], rows[0]}));
    QVERIFY(fixture.activateMainWindow());
    Form1->ComboBox1->lineEdit()->clear();
    Form1->ComboBox1->setFocus();
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("mid"));
    SuggestionList *shown = Form1->ComboBox1->suggestionList();
    QVERIFY(shown && shown->isVisible());
    QCOMPARE(shown->offered(), QStringList{rows[1]});
    // The server is the store: no file appears in the working folder.
    QVERIFY(!QFile::exists(fixture.folder.file(QStringLiteral("db1.mdb"))));
    QVERIFY(!sharedHistorySignShown(*Form1));
    QCOMPARE(fixture.boxes.messages, QStringList());
}

void TestSharedHistory::goOpensAtOnceAndTheServerHoldsTheAddressOnce()
{
    FormFixture fixture(settingsNaming(deskDatabase({QStringLiteral("http://known.example/")})),
                        std::nullopt);
    QVERIFY(fixture.showMainWindow());
    QVERIFY(historyRead());
    fixture.takePaneLog();
    const QString added = QStringLiteral("http://added.example/путь");
    go(added);
    QCOMPARE(fixture.takePaneLog(), FakePane::expectedOpen(QStringLiteral("Browser66"), added));
    go(added);
    go(QStringLiteral("http://known.example/"));
    QTRY_VERIFY_WITH_TIMEOUT(Form1->History->idle(), serverWaitMs);
    ServerSession admin(adminOf(m_lastDatabase));
    QCOMPARE(admin.addresses(), (QStringList{QStringLiteral("http://known.example/"), added}));
    // Listed at once, after the server's own rows.
    QCOMPARE(listItems(), (QStringList{QStringLiteral("http://known.example/"), added}));
    QCOMPARE(fixture.boxes.messages, QStringList());
}

void TestSharedHistory::anotherDesksAddressIsSuggestedWhileRunning()
{
    FormFixture fixture(settingsNaming(deskDatabase()), std::nullopt);
    QVERIFY(fixture.showMainWindow());
    QVERIFY(historyRead());
    ServerSession otherDesk(m_server->socketConnection(m_lastDatabase, QStringLiteral("desk")));
    for (int i = 0; i < 3; ++i)
        QCOMPARE(otherDesk.exec(QStringLiteral("INSERT INTO a (Address) VALUES "
                                               "('http://other%1.example/') ON CONFLICT "
                                               "(md5(Address)) DO NOTHING")
                                    .arg(i)),
                 QString());
    QTRY_COMPARE_WITH_TIMEOUT(Form1->History->suggestions().suggest(QStringLiteral("other")).size(),
                              3, serverWaitMs);
    QCOMPARE(listItems().size(), 3);
}

void TestSharedHistory::serverDownKeepsAddressesAndShowsTheSign()
{
    FormFixture fixture(settingsNaming(deskDatabase({QStringLiteral("http://before.example/")})),
                        std::nullopt);
    QVERIFY(fixture.showMainWindow());
    QVERIFY(historyRead());
    QVERIFY(m_server->stopImmediately());
    QTRY_VERIFY_WITH_TIMEOUT(sharedHistorySignShown(*Form1), serverWaitMs);
    QVERIFY(!Form1->LURL->toolTip().isEmpty());
    fixture.takePaneLog();
    const QStringList kept = {QStringLiteral("http://kept1.example/"),
                              QStringLiteral("http://kept2.example/"),
                              QStringLiteral("http://kept3.example/")};
    for (const QString &address : kept) {
        go(address);
        QCOMPARE(fixture.takePaneLog(),
                 FakePane::expectedOpen(QStringLiteral("Browser66"), address));
    }
    // What this desk knew is still offered.
    QCOMPARE(listItems(), (QStringList{QStringLiteral("http://before.example/")} + kept));
    QVERIFY(m_server->start());
    QTRY_VERIFY_WITH_TIMEOUT(!sharedHistorySignShown(*Form1), serverWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(Form1->History->idle(), serverWaitMs);
    ServerSession admin(adminOf(m_lastDatabase));
    QCOMPARE(admin.addresses(), QStringList{QStringLiteral("http://before.example/")} + kept);
    // Out of reach is a sign, not a box.
    QVERIFY2(fixture.boxes.messages.isEmpty(),
             qPrintable(fixture.boxes.messages.join(QLatin1Char('\n'))));
}

void TestSharedHistory::faultsAreSaidOnceAndPagesKeepOpening_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("messageHolds");
    QTest::newRow("no table") << "no table"
                              << "zolanik-createdb";
    QTest::newRow("no rights") << "no rights"
                               << "--desk-role";
    QTest::newRow("unknown role") << "unknown role"
                                  << "pg_hba.conf";
    QTest::newRow("wrong password") << "wrong password"
                                    << "~/.pgpass";
    QTest::newRow("password in ai.ini") << "password"
                                        << "~/.pgpass";
    QTest::newRow("service that does not exist") << "no service"
                                                 << "nowhere";
    // The server's words hold the role's name: shown as the words they are, never as markup.
    QTest::newRow("role named with markup") << "markup role"
                                            << "<b>nobody</b>";
    QTest::newRow("database made read-only") << "read-only"
                                             << "read-only";
}

void TestSharedHistory::faultsAreSaidOnceAndPagesKeepOpening()
{
    QFETCH(QString, fault);
    QFETCH(QString, messageHolds);
    QString server = deskDatabase();
    QTemporaryDir home;
    const auto forget = qScopeGuard([] {
        qunsetenv("PGPASSFILE");
        qunsetenv("PGSERVICEFILE");
    });
    if (fault == QLatin1String("no table")) {
        QCOMPARE(m_server->run(m_lastDatabase, QStringLiteral("DROP TABLE a")), QString());
    } else if (fault == QLatin1String("no rights")) {
        QCOMPARE(m_server->run(m_lastDatabase, QStringLiteral("REVOKE ALL ON a FROM desk")),
                 QString());
    } else if (fault == QLatin1String("unknown role")) {
        server = m_server->socketConnection(m_lastDatabase, QStringLiteral("nobody_here"));
    } else if (fault == QLatin1String("markup role")) {
        server = m_server->socketConnection(m_lastDatabase, QStringLiteral("<b>nobody</b>"));
    } else if (fault == QLatin1String("no service")) {
        const QString services = home.filePath(QStringLiteral("pg_service.conf"));
        QFile file(services);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("[elsewhere]\nhost=localhost\n");
        file.close();
        qputenv("PGSERVICEFILE", QFile::encodeName(services));
        server = QStringLiteral("service=nowhere");
    } else if (fault == QLatin1String("read-only")) {
        QCOMPARE(m_server->run(QStringLiteral("postgres"),
                               QStringLiteral("ALTER DATABASE %1 SET "
                                              "default_transaction_read_only = on")
                                   .arg(m_lastDatabase)),
                 QString());
    } else if (fault == QLatin1String("wrong password")) {
        // Over TCP the server asks for the password, which libpq finds in its password file.
        QCOMPARE(m_server->run(QStringLiteral("postgres"),
                               QStringLiteral("ALTER ROLE desk PASSWORD 'the-right-one'")),
                 QString());
        server = QStringLiteral("host=127.0.0.1 port=%1 dbname=%2 user=desk")
                     .arg(m_server->port())
                     .arg(m_lastDatabase);
        usePasswordFile(home, QStringLiteral("a-wrong-one"));
    } else {
        server += QStringLiteral(" password=secret");
    }
    FormFixture fixture(settingsNaming(server), std::nullopt);
    QVERIFY(fixture.showMainWindow());
    fixture.takePaneLog();
    for (const QString &address :
         {QStringLiteral("http://first.example/"), QStringLiteral("http://second.example/")}) {
        go(address);
        QCOMPARE(fixture.takePaneLog(),
                 FakePane::expectedOpen(QStringLiteral("Browser66"), address));
    }
    QTRY_VERIFY_WITH_TIMEOUT(!fixture.boxes.messages.isEmpty(), serverWaitMs);
    // Both the reading and the writing meet the fault, again and again: it is said once.
    QTest::qWait(4000);
    QVERIFY2(fixture.boxes.messages.size() == 1,
             qPrintable(fixture.boxes.messages.join(QLatin1Char('\n'))));
    const QString message = fixture.boxes.messages.first();
    QVERIFY2(message.contains(messageHolds), qPrintable(message));
    QVERIFY2(!message.contains(QLatin1String("secret")), qPrintable(message));
    QVERIFY(!Form1->History->idle()); // the addresses wait on disk
    // The sign, where there is one, says the same in words.
    if (sharedHistorySignShown(*Form1)) {
        QTextDocument tip;
        tip.setHtml(Form1->LURL->toolTip());
        QVERIFY2(tip.toPlainText().contains(messageHolds), qPrintable(Form1->LURL->toolTip()));
    }
}

void TestSharedHistory::addressesConfirmedUnderAnEarlierSettingReachTheServer_data()
{
    QTest::addColumn<QString>("before"); // appended to the desk's connection string, first run
    QTest::addColumn<QString>("after");  // the same, next run
    QTest::addColumn<bool>("serverDownBefore");
    QTest::newRow("a refused setting mended") << " password=secret"
                                              << "" << false;
    QTest::newRow("the setting spelled anew while the server was down")
        << ""
        << " connect_timeout=7" << true;
}

// What a desk confirmed reaches the server it is set to at the next start, whatever the setting
// said when the address was confirmed.
void TestSharedHistory::addressesConfirmedUnderAnEarlierSettingReachTheServer()
{
    QFETCH(QString, before);
    QFETCH(QString, after);
    QFETCH(bool, serverDownBefore);
    const QString server = deskDatabase({QStringLiteral("http://known.example/")});
    const QStringList confirmed = {QStringLiteral("http://first.example/"),
                                   QStringLiteral("http://second.example/")};
    {
        FormFixture fixture(settingsNaming(server + before), std::nullopt);
        QVERIFY(fixture.showMainWindow());
        if (serverDownBefore)
            QVERIFY(m_server->stopImmediately());
        for (const QString &address : confirmed)
            go(address);
    }
    if (serverDownBefore)
        QVERIFY2(m_server->start(), qPrintable(m_server->problem()));
    FormFixture fixture(settingsNaming(server + after), std::nullopt);
    QVERIFY(fixture.showMainWindow());
    ServerSession admin(adminOf(m_lastDatabase));
    QTRY_COMPARE_WITH_TIMEOUT(admin.addresses(),
                              QStringList{QStringLiteral("http://known.example/")} + confirmed,
                              serverWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(Form1->History->idle(), serverWaitMs);
    QVERIFY(!QFile::exists(AddressQueueFile::forServer()));
}

// One user, two working folders, two servers: desk A set to server X, desk B to server Y, both
// keeping what waits in the user's one data folder. X is down while A confirms; B starting and
// going meanwhile stores none of A's addresses on Y, says once how many wait for X, and A stores
// them on X once it is back, the same when A has gone before B starts.
void TestSharedHistory::addressesReachTheServerTheyWereConfirmedForAlone()
{
    PostgresServer other;
    QVERIFY2(other.problem().isEmpty(), qPrintable(other.problem()));
    const QString serverX = deskDatabase();
    const QString databaseX = m_lastDatabase;
    const QString serverY = deskDatabase({}, &other);
    const QString databaseY = m_lastDatabase;
    const auto storedOn = [](const PostgresServer &server, const QString &database) {
        QStringList rows = ServerSession(server.socketConnection(database)).addresses();
        rows.sort();
        return rows;
    };
    QStringList saidByB;
    // Desk B starting, storing what it confirms and waiting for what its queue holds, and going.
    const auto runB = [&](const QStringList &confirmed) {
        AddressHistory deskB(
            serverY, [&](const QString &, const QString &said) { saidByB << said; },
            [](const QString &) { return false; });
        for (const QString &address : confirmed)
            deskB.keep(address);
        return QTest::qWaitFor([&] { return deskB.idle(); }, serverWaitMs);
    };
    const QStringList confirmedByA = {QStringLiteral("http://a1.example/"),
                                      QStringLiteral("http://a2.example/")};
    {
        FormFixture deskA(settingsNaming(serverX), std::nullopt);
        QVERIFY(deskA.showMainWindow());
        QVERIFY(m_server->stopImmediately());
        for (const QString &address : confirmedByA)
            go(address);
        QVERIFY(runB({QStringLiteral("http://b1.example/")}));
        QVERIFY(runB({}));
        QCOMPARE(storedOn(other, databaseY), QStringList{QStringLiteral("http://b1.example/")});
        // Said at each of B's starts, naming X and neither a password nor Y.
        QCOMPARE(saidByB.size(), 2);
        QVERIFY2(saidByB.first().contains(QStringLiteral("port=%1").arg(m_server->port())) &&
                     saidByB.first().contains(QStringLiteral("адресов: 2")),
                 qPrintable(saidByB.first()));
        QVERIFY2(m_server->start(), qPrintable(m_server->problem()));
        QTRY_VERIFY_WITH_TIMEOUT(Form1->History->idle(), serverWaitMs);
        QCOMPARE(storedOn(*m_server, databaseX), confirmedByA);
        QVERIFY(m_server->stopImmediately());
        go(QStringLiteral("http://a3.example/"));
        QVERIFY2(deskA.boxes.messages.isEmpty(),
                 qPrintable(deskA.boxes.messages.join(QLatin1Char('\n'))));
    }
    saidByB.clear();
    QVERIFY(runB({}));
    QCOMPARE(saidByB.size(), 1);
    QVERIFY2(saidByB.first().contains(QStringLiteral("адресов: 1")), qPrintable(saidByB.first()));
    QVERIFY2(m_server->start(), qPrintable(m_server->problem()));
    FormFixture deskA(settingsNaming(serverX), std::nullopt);
    QVERIFY(deskA.showMainWindow());
    QTRY_COMPARE_WITH_TIMEOUT(storedOn(*m_server, databaseX),
                              confirmedByA + QStringList{QStringLiteral("http://a3.example/")},
                              serverWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(Form1->History->idle(), serverWaitMs);
    QCOMPARE(storedOn(other, databaseY), QStringList{QStringLiteral("http://b1.example/")});
    QVERIFY(!QFile::exists(AddressQueueFile::forServer()));
}

// An earlier version kept the server's addresses unmarked in the one queue, and earlier still in a
// queue named after the setting: the next start stores them, as confirmed for the server it names.
void TestSharedHistory::queuesOfAnEarlierVersionAreTakenOver()
{
    const QString server = deskDatabase();
    const QString shared = QStringLiteral("http://left-unmarked.example/");
    const QString named = QStringLiteral("http://left-by-setting.example/");
    QVERIFY(QDir().mkpath(QFileInfo(AddressQueueFile::forServer()).absolutePath()));
    QVERIFY(AddressQueueFile(AddressQueueFile::forServer()).append(shared));
    QVERIFY(
        AddressQueueFile(AddressQueueFile::formerPathFor(QStringLiteral("postgresql:") +
                                                         parseServerSetting(server).connectOptions))
            .append(named));
    FormFixture fixture(settingsNaming(server), std::nullopt);
    QVERIFY(fixture.showMainWindow());
    QTRY_VERIFY_WITH_TIMEOUT(Form1->History->idle(), serverWaitMs);
    QStringList stored = ServerSession(adminOf(m_lastDatabase)).addresses();
    stored.sort();
    QCOMPARE(stored, (QStringList{named, shared}));
    QVERIFY(!QFile::exists(AddressQueueFile::forServer()));
    QCOMPARE(fixture.boxes.messages, QStringList());
}

// The server's table emptied while the desk runs (its ids started again too, as a table dropped
// and made anew): an address the desk had stored before is stored again by "GO!".
void TestSharedHistory::addressesKnownBeforeAreStoredAgainInAnEmptiedTable()
{
    const QString known = QStringLiteral("http://known.example/");
    FormFixture fixture(settingsNaming(deskDatabase({known})), std::nullopt);
    QVERIFY(fixture.showMainWindow());
    QVERIFY(historyRead());
    const ServerSession admin(adminOf(m_lastDatabase));
    for (const QString &emptying :
         {QStringLiteral("TRUNCATE a"), QStringLiteral("TRUNCATE a RESTART IDENTITY")}) {
        QCOMPARE(admin.exec(emptying), QString());
        go(known);
        QTRY_COMPARE_WITH_TIMEOUT(admin.addresses(), QStringList{known}, serverWaitMs);
    }
    QVERIFY2(fixture.boxes.messages.isEmpty(),
             qPrintable(fixture.boxes.messages.join(QLatin1Char('\n'))));
}

// The server down and the queue's folder held by a hung copy: what "GO!" confirmed goes to disk
// once the folder is free, without another "GO!"; going while it is held says how many are lost.
void TestSharedHistory::addressesOnlyInMemoryGoToDiskOrAreSaidLost()
{
    const QString server = deskDatabase();
    FormFixture fixture(settingsNaming(server), std::nullopt);
    QVERIFY(fixture.showMainWindow());
    QVERIFY(m_server->stopImmediately());
    const auto restart = qScopeGuard([&] { m_server->start(); });
    const AddressQueueFile queue(AddressQueueFile::forServer(), parseServerSetting(server).server);
    const QString folder = QFileInfo(queue.path()).absolutePath();
    QVERIFY(QDir().mkpath(folder));
    const QStringList confirmed = {QStringLiteral("http://one.example/"),
                                   QStringLiteral("http://two.example/")};
    {
        FolderLock hung(folder);
        QVERIFY(hung.tryLock(0));
        for (const QString &address : confirmed)
            go(address);
        QCOMPARE(fixture.boxes.messages.size(), 1); // said once
    }
    QTRY_COMPARE_WITH_TIMEOUT(queue.read(), confirmed, serverWaitMs);
    {
        FolderLock hung(folder);
        QVERIFY(hung.tryLock(0));
        go(QStringLiteral("http://three.example/"));
        Form1->History->going();
    }
    QVERIFY2(fixture.boxes.messages.size() == 3 &&
                 fixture.boxes.messages.last().contains(QStringLiteral("адресов: 1")),
             qPrintable(fixture.boxes.messages.join(QLatin1Char('\n'))));
}

// The queue's folder made read-only (a bind mount of itself, read-only, over it: root only, as
// permissions stop no write of root's) before the desk starts, the server down: the addresses
// confirmed are kept in memory, go to disk once the folder takes writes again, and going while it
// is read-only says how many are lost.
void TestSharedHistory::addressesOnlyInMemoryWhileTheDataFolderIsReadOnly()
{
    if (::geteuid() != 0)
        QSKIP("only root may mount the data folder read-only, and for root alone permissions stop "
              "no write");
    const QString server = deskDatabase();
    const AddressQueueFile queue(AddressQueueFile::forServer(), parseServerSetting(server).server);
    const QString folder = QFileInfo(queue.path()).absolutePath();
    QVERIFY(QDir().mkpath(folder));
    const auto mount = [&](const QStringList &arguments) {
        return QProcess::execute(QStringLiteral("mount"), arguments + QStringList{folder}) == 0;
    };
    if (!mount({QStringLiteral("--bind"), folder}))
        QSKIP("this machine does not let the test bind-mount a folder");
    const auto unmount =
        qScopeGuard([&] { QProcess::execute(QStringLiteral("umount"), {folder}); });
    const auto readOnly = [&](bool yes) {
        return mount({QStringLiteral("-o"),
                      yes ? QStringLiteral("remount,bind,ro") : QStringLiteral("remount,bind,rw")});
    };
    QVERIFY(readOnly(true));
    FormFixture fixture(settingsNaming(server), std::nullopt);
    QVERIFY(fixture.showMainWindow());
    QVERIFY(m_server->stopImmediately());
    const auto restart = qScopeGuard([&] { m_server->start(); });
    const QStringList confirmed = {QStringLiteral("http://one.example/"),
                                   QStringLiteral("http://two.example/")};
    for (const QString &address : confirmed)
        go(address);
    QVERIFY2(fixture.boxes.messages.size() == 1, // said once
             qPrintable(fixture.boxes.messages.join(QLatin1Char('\n'))));
    QCOMPARE(queue.read(), QStringList());
    QVERIFY(readOnly(false));
    QTRY_COMPARE_WITH_TIMEOUT(queue.read(), confirmed, serverWaitMs);
    QVERIFY(readOnly(true));
    go(QStringLiteral("http://three.example/"));
    Form1->History->going();
    QVERIFY2(fixture.boxes.messages.size() == 3 &&
                 fixture.boxes.messages.last().contains(QStringLiteral("адресов: 1")),
             qPrintable(fixture.boxes.messages.join(QLatin1Char('\n'))));
    QCOMPARE(queue.read(), confirmed);
}

// The server ends every session of the desk's (a restart, a pooler, an administrator's clean-up):
// no box, nothing blamed on a password, and the desk carries on by itself.
void TestSharedHistory::sessionsTheServerEndsAreNoRefusal()
{
    FormFixture fixture(settingsNaming(deskDatabase()), std::nullopt);
    QVERIFY(fixture.showMainWindow());
    QVERIFY(historyRead());
    go(QStringLiteral("http://before.example/"));
    QTRY_VERIFY_WITH_TIMEOUT(Form1->History->idle(), serverWaitMs);
    QCOMPARE(m_server->run(QStringLiteral("postgres"),
                           QStringLiteral("SELECT pg_terminate_backend(pid) FROM "
                                          "pg_stat_activity WHERE application_name = 'zolanik'")),
             QString());
    go(QStringLiteral("http://after.example/"));
    // Another desk's address is suggested once the desk listens again.
    ServerSession otherDesk(m_server->socketConnection(m_lastDatabase, QStringLiteral("desk")));
    QCOMPARE(otherDesk.exec(QStringLiteral("INSERT INTO a (Address) VALUES "
                                           "('http://other.example/')")),
             QString());
    QTRY_COMPARE_WITH_TIMEOUT(Form1->History->suggestions().suggest(QStringLiteral("other")).size(),
                              1, serverWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(Form1->History->idle(), serverWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(!sharedHistorySignShown(*Form1), serverWaitMs);
    QVERIFY2(fixture.boxes.messages.isEmpty(),
             qPrintable(fixture.boxes.messages.join(QLatin1Char('\n'))));
    QStringList stored = ServerSession(adminOf(m_lastDatabase)).addresses();
    stored.sort();
    QCOMPARE(stored, (QStringList{QStringLiteral("http://after.example/"),
                                  QStringLiteral("http://before.example/"),
                                  QStringLiteral("http://other.example/")}));
}

// Every connection the server allows the desk is taken: the sign, no box blaming the desk's role
// or password, and once a connection is free the addresses go in.
void TestSharedHistory::aServerWithNoFreeConnectionIsNoRefusal()
{
    const QString server = deskDatabase();
    QCOMPARE(m_server->run(QStringLiteral("postgres"),
                           QStringLiteral("ALTER ROLE desk CONNECTION LIMIT 0")),
             QString());
    const auto freeAgain = qScopeGuard([this] {
        m_server->run(QStringLiteral("postgres"),
                      QStringLiteral("ALTER ROLE desk CONNECTION LIMIT -1"));
    });
    FormFixture fixture(settingsNaming(server), std::nullopt);
    QVERIFY(fixture.showMainWindow());
    go(QStringLiteral("http://while-full.example/"));
    QTRY_VERIFY_WITH_TIMEOUT(sharedHistorySignShown(*Form1) || !fixture.boxes.messages.isEmpty(),
                             serverWaitMs);
    QVERIFY2(fixture.boxes.messages.isEmpty(),
             qPrintable(fixture.boxes.messages.join(QLatin1Char('\n'))));
    QCOMPARE(m_server->run(QStringLiteral("postgres"),
                           QStringLiteral("ALTER ROLE desk CONNECTION LIMIT -1")),
             QString());
    QTRY_VERIFY_WITH_TIMEOUT(Form1->History->idle(), serverWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(!sharedHistorySignShown(*Form1), serverWaitMs);
    QCOMPARE(ServerSession(adminOf(m_lastDatabase)).addresses(),
             QStringList{QStringLiteral("http://while-full.example/")});
    QVERIFY2(fixture.boxes.messages.isEmpty(),
             qPrintable(fixture.boxes.messages.join(QLatin1Char('\n'))));
}

// A desk's role may add rows: one of 50 MB, there at start or added while the desk runs, is read
// only as far as an address can be long, shown cut, and typing never waits on it.
void TestSharedHistory::rowsLongerThanAnAddressNeverHoldTheWindow()
{
    const QString huge = QStringLiteral("INSERT INTO a (Address) VALUES "
                                        "('http://%1.example/' || repeat('y', 50000000))");
    const QString server = deskDatabase();
    QCOMPARE(m_server->run(m_lastDatabase, huge.arg(QStringLiteral("hugerow"))), QString());
    const qint64 residentBefore = residentMegabytes();
    FormFixture fixture(settingsNaming(server), std::nullopt);
    QVERIFY(fixture.showMainWindow());
    QVERIFY(historyRead());
    QCOMPARE(m_server->run(m_lastDatabase, huge.arg(QStringLiteral("hugeadded"))), QString());
    QTRY_COMPARE_WITH_TIMEOUT(
        Form1->History->suggestions().suggest(QStringLiteral("hugeadded")).size(), 1, serverWaitMs);
    QVERIFY(fixture.activateMainWindow());
    EventLoopGaps gaps;
    for (const QString &typed : {QStringLiteral("hugerow"), QStringLiteral("hugeadded")}) {
        Form1->ComboBox1->lineEdit()->clear();
        Form1->ComboBox1->setFocus();
        QTest::keyClicks(QApplication::focusWidget(), typed);
        SuggestionList *shown = Form1->ComboBox1->suggestionList();
        QVERIFY(shown && shown->isVisible());
        QCOMPARE(shown->offered().size(), 1);
        QVERIFY(shown->offered().first().startsWith(
            QStringLiteral("http://%1.example/yyy").arg(typed)));
        QVERIFY(shown->offered().first().size() < 1024 * 1024);
    }
    // Generous: laying out 50 MB of text, as before, took many seconds.
    QVERIFY2(gaps.longestMs() < 2000, qPrintable(QString::number(gaps.longestMs())));
    const qint64 grown = residentMegabytes() - residentBefore;
    // Two rows held whole, with the driver's and the list's copies, took over a gigabyte.
    QVERIFY2(grown < 300, qPrintable(QString::number(grown)));
}

// One statement adds 300 rows each as long as the longest address the program opens, while the
// desk runs: typing never waits on them, and they cost the desk a bounded memory.
void TestSharedHistory::manyRowsAnAddressLongNeverHoldTheWindow()
{
    const QString server = deskDatabase({QStringLiteral("http://before.example/")});
    FormFixture fixture(settingsNaming(server), std::nullopt);
    QVERIFY(fixture.showMainWindow());
    QVERIFY(historyRead());
    const qint64 residentBefore = residentMegabytes();
    QCOMPARE(
        m_server->run(m_lastDatabase,
                      QStringLiteral("INSERT INTO a (Address) SELECT 'http://manyrows' || n || "
                                     "'.example/' || repeat('y', 2097152 - 24 - length(n::text)) "
                                     "FROM generate_series(1, 300) AS n")),
        QString());
    QTRY_COMPARE_WITH_TIMEOUT(
        Form1->History->suggestions().suggest(QStringLiteral("manyrows")).size(),
        AddressIndex::defaultLimit, serverWaitMs);
    QVERIFY(fixture.activateMainWindow());
    EventLoopGaps gaps;
    Form1->ComboBox1->lineEdit()->clear();
    Form1->ComboBox1->setFocus();
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("manyro"));
    SuggestionList *shown = Form1->ComboBox1->suggestionList();
    QVERIFY(shown && shown->isVisible());
    QCOMPARE(shown->offered().size(), AddressIndex::defaultLimit);
    QVERIFY(shown->offered().first().startsWith(QStringLiteral("http://manyrows")));
    // Generous: ranking the rows whole at each keystroke took seconds.
    QVERIFY2(gaps.longestMs() < 2000, qPrintable(QString::number(gaps.longestMs())));
    const qint64 grown = residentMegabytes() - residentBefore;
    // Held whole they took more than a gigabyte.
    QVERIFY2(grown < 300, qPrintable(QString::number(grown)));
}

// The link to the server goes silent (every byte held, the connection left open) while the user
// types and confirms: the window keeps turning, the sign comes, and once the link is back what
// was confirmed reaches the server once.
void TestSharedHistory::stalledLinkNeverFreezesTheWindow()
{
    deskDatabase({QStringLiteral("http://before.example/")});
    const DeskPassword password(*m_server, QStringLiteral("desk-secret"));
    QCOMPARE(password.said, QString());
    TcpProxy link(QStringLiteral("127.0.0.1"), quint16(m_server->port()));
    FormFixture fixture(settingsNaming(QStringLiteral("host=127.0.0.1 port=%1 dbname=%2 user=desk")
                                           .arg(link.port())
                                           .arg(m_lastDatabase)),
                        std::nullopt);
    QVERIFY(fixture.showMainWindow());
    QVERIFY(historyRead());
    link.stall();
    EventLoopGaps gaps;
    QVERIFY(fixture.activateMainWindow());
    const QStringList confirmed = {QStringLiteral("http://stalled1.example/"),
                                   QStringLiteral("http://stalled2.example/")};
    for (const QString &address : confirmed) {
        Form1->ComboBox1->lineEdit()->clear();
        Form1->ComboBox1->setFocus();
        QTest::keyClicks(QApplication::focusWidget(), address);
        QTest::mouseClick(Form1->BGo, Qt::LeftButton);
        QCOMPARE(UrlTyped, address);
    }
    QTRY_VERIFY_WITH_TIMEOUT(sharedHistorySignShown(*Form1), serverWaitMs);
    // Generous: a window that waited for the server would wait until the link came back.
    QVERIFY2(gaps.longestMs() < 2000, qPrintable(QString::number(gaps.longestMs())));
    link.pass();
    QTRY_VERIFY_WITH_TIMEOUT(Form1->History->idle(), serverWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(!sharedHistorySignShown(*Form1), serverWaitMs);
    ServerSession admin(adminOf(m_lastDatabase));
    QCOMPARE(admin.addresses(), QStringList{QStringLiteral("http://before.example/")} + confirmed);
    QVERIFY2(fixture.boxes.messages.isEmpty(),
             qPrintable(fixture.boxes.messages.join(QLatin1Char('\n'))));
}

// Every piece of bytes to and from the server takes 2.5 s: each catch-up lasts longer than a call
// on a silent link may, yet the server answers. Once the desk has seen how slow the link is, the
// sign stays away while others' addresses keep coming.
void TestSharedHistory::aSlowLinkIsNoSilentOne()
{
    deskDatabase({QStringLiteral("http://before.example/")});
    const DeskPassword password(*m_server, QStringLiteral("desk-secret"));
    QCOMPARE(password.said, QString());
    TcpProxy link(QStringLiteral("127.0.0.1"), quint16(m_server->port()));
    link.delay(2500);
    // The administrator of so slow a link lets a connection take its time.
    FormFixture fixture(settingsNaming(QStringLiteral("host=127.0.0.1 port=%1 dbname=%2 user=desk "
                                                      "connect_timeout=120")
                                           .arg(link.port())
                                           .arg(m_lastDatabase)),
                        std::nullopt);
    QVERIFY(fixture.showMainWindow());
    // Slow: every round trip takes 5 s.
    QVERIFY(QTest::qWaitFor([] { return Form1->History->suggestions().ready(); }, 300000));
    QTRY_VERIFY_WITH_TIMEOUT(!sharedHistorySignShown(*Form1), 300000);
    int signShown = 0;
    QObject::connect(Form1->History, &AddressHistory::reachabilityChanged, Form1,
                     [&signShown](bool reachable) { signShown += reachable ? 0 : 1; });
    ServerSession otherDesk(m_server->socketConnection(m_lastDatabase, QStringLiteral("desk")));
    for (int i = 0; i < 2; ++i) {
        const QString added = QStringLiteral("http://slow%1.example/").arg(i);
        QCOMPARE(otherDesk.exec(QStringLiteral("INSERT INTO a (Address) VALUES ('%1')").arg(added)),
                 QString());
        QTRY_COMPARE_WITH_TIMEOUT(Form1->History->suggestions().suggest(added), QStringList{added},
                                  300000);
    }
    QCOMPARE(signShown, 0);
    QVERIFY2(fixture.boxes.messages.isEmpty(),
             qPrintable(fixture.boxes.messages.join(QLatin1Char('\n'))));
}

// A server that takes the connection and never answers: the window opens, takes "GO!" and
// closes as if it were not named, though the connection waits up to two minutes.
void TestSharedHistory::stalledServerHoldsNeitherTheWindowNorItsClosing()
{
    QTcpServer silent; // never accepts: the kernel completes the handshake, nobody speaks
    QVERIFY(silent.listen(QHostAddress::LocalHost));
    const QString server =
        QStringLiteral("host=127.0.0.1 port=%1 dbname=zolanik user=desk connect_timeout=120")
            .arg(silent.serverPort());
    QElapsedTimer closing;
    {
        FormFixture fixture(settingsNaming(server), std::nullopt);
        QVERIFY(fixture.showMainWindow());
        fixture.takePaneLog();
        go(QStringLiteral("http://while-stalled.example/"));
        QCOMPARE(fixture.takePaneLog(),
                 FakePane::expectedOpen(QStringLiteral("Browser66"),
                                        QStringLiteral("http://while-stalled.example/")));
        // Closing while the address is being written, the connection waiting for the server.
        QTRY_VERIFY_WITH_TIMEOUT(Form1->History->writing(), serverWaitMs);
        closing.start();
    }
    QVERIFY2(closing.elapsed() < 60000, "closing waited for the connection's time-out");
    QVERIFY(threadsLeftRunning());
}

void TestSharedHistory::aHistoryMadeAgainIsReadAfresh_data()
{
    QTest::addColumn<QString>("remaking");
    QTest::newRow("the database created again") << "DROP DATABASE";
    QTest::newRow("the table emptied, its ids restarted") << "TRUNCATE a RESTART IDENTITY";
}

// Ids start again at 1 below those the desk has read: what another desk adds then is suggested,
// and what the old history held is no longer.
void TestSharedHistory::aHistoryMadeAgainIsReadAfresh()
{
    QFETCH(QString, remaking);
    QStringList rows;
    for (int i = 0; i < 40; ++i)
        rows.append(QStringLiteral("http://before%1.example/").arg(i));
    const QString server = deskDatabase(rows);
    const QString database = m_lastDatabase;
    FormFixture fixture(settingsNaming(server), std::nullopt);
    QVERIFY(fixture.showMainWindow());
    QVERIFY(historyRead());
    QCOMPARE(Form1->History->suggestions().suggest(QStringLiteral("before")).size(), 12);
    if (remaking == QLatin1String("DROP DATABASE")) {
        QCOMPARE(m_server->run(QStringLiteral("postgres"),
                               QStringLiteral("DROP DATABASE %1 WITH (FORCE)").arg(database)),
                 QString());
        const ServerSetting admin = parseServerSetting(m_server->createDatabase(database));
        QCOMPARE(createServerSchema(admin, QStringLiteral("desk")).problem, QString());
    } else {
        QCOMPARE(m_server->run(database, remaking), QString());
    }
    ServerSession otherDesk(m_server->socketConnection(database, QStringLiteral("desk")));
    QCOMPARE(otherDesk.exec(QStringLiteral("INSERT INTO a (Address) VALUES "
                                           "('http://after.example/')")),
             QString());
    QTRY_COMPARE_WITH_TIMEOUT(Form1->History->suggestions().suggest(QStringLiteral("after")),
                              QStringList{QStringLiteral("http://after.example/")}, serverWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(Form1->History->suggestions().suggest(QStringLiteral("before")),
                              QStringList(), serverWaitMs);
    QVERIFY2(fixture.boxes.messages.isEmpty(),
             qPrintable(fixture.boxes.messages.join(QLatin1Char('\n'))));
}

// A database that takes any bytes as text holds one row that is not UTF-8: the rest are
// suggested, that one with the replacement character, and the server counts as in reach.
void TestSharedHistory::aRowThatIsNotUtf8HidesNoOther()
{
    const QString database = QStringLiteral("shared%1").arg(++m_databases);
    QCOMPARE(
        m_server->run(QStringLiteral("postgres"),
                      QStringLiteral("CREATE DATABASE %1 ENCODING SQL_ASCII TEMPLATE template0 "
                                     "LC_COLLATE 'C' LC_CTYPE 'C'")
                          .arg(database)),
        QString());
    // Made by hand: the administrator's tool refuses such a database.
    QCOMPARE(m_server->run(database, (ServerSchema::creation() +
                                      ServerSchema::deskRole(QStringLiteral("desk")))
                                         .join(QStringLiteral(";\n"))),
             QString());
    QCOMPARE(m_server->run(database, QStringLiteral("INSERT INTO a (Address) VALUES "
                                                    "('http://plain.example/'), "
                                                    "(E'http://caf\\xe9.example/'), "
                                                    "('http://after.example/')")),
             QString());
    FormFixture fixture(
        settingsNaming(m_server->socketConnection(database, QStringLiteral("desk"))), std::nullopt);
    QVERIFY(fixture.showMainWindow());
    QVERIFY(historyRead());
    QCOMPARE(Form1->History->suggestions().suggest(QStringLiteral("plain")),
             QStringList{QStringLiteral("http://plain.example/")});
    QCOMPARE(Form1->History->suggestions().suggest(QStringLiteral("after")),
             QStringList{QStringLiteral("http://after.example/")});
    QCOMPARE(
        Form1->History->suggestions().suggest(QStringLiteral("caf")),
        QStringList{QStringLiteral("http://caf") + QChar(0xfffd) + QStringLiteral(".example/")});
    // Read while the desk runs, too.
    QCOMPARE(m_server->run(database, QStringLiteral("INSERT INTO a (Address) VALUES "
                                                    "(E'http://added\\xff.example/')")),
             QString());
    QTRY_COMPARE_WITH_TIMEOUT(Form1->History->suggestions().suggest(QStringLiteral("added")).size(),
                              1, serverWaitMs);
    QVERIFY(!sharedHistorySignShown(*Form1));
    QVERIFY2(fixture.boxes.messages.isEmpty(),
             qPrintable(fixture.boxes.messages.join(QLatin1Char('\n'))));
}

// Threads left waiting for the silent server must not meet the static destructors.
int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    QTEST_SET_MAIN_SOURCE_PATH
    TestSharedHistory test;
    const int result = QTest::qExec(&test, argc, argv);
    if (threadsLeftRunning()) {
        std::fflush(nullptr);
        std::_Exit(result);
    }
    return result;
}

#include "tst_sharedhistory.moc"
