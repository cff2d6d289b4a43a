/*
 * Checks the address store on a PostgreSQL server: how a setting is parsed, how table and desk
 * role are made, how rows are imported, and how kept addresses survive faults. One PostgresServer
 * is started before the tests and shared by them; a test that writes takes a fresh database first,
 * so rows do not leak between tests, while roles belong to the whole server and do. The usual path
 * is a connection string through parseServerSetting, then createServerSchema, then a
 * PendingAddresses whose writer empties a queue file into the table, which a separate Session
 * reads back. The tool tests run the administrator's program as a process instead and judge its
 * exit code, its error output and what it left in the database.
 */
#include "history/addressqueuefile.h"
#include "history/pendingaddresses.h"
#include "server/serveradmin.h"
#include "server/serverschema.h"
#include "server/serversetting.h"
#include "server/serverwriter.h"
#include "tests/support/postgresserver.h"
#include "tests/support/serversession.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <atomic>
#include <memory>

namespace {

using Session = ServerSession;

// An SQLite address file holding the rows, in that order.
QString sqliteFile(const QTemporaryDir &folder, const QList<QVariant> &rows)
{
    // The name is fixed, so one folder holds one such file. A second call on the same folder would
    // add its rows to the first file's table.
    const QString path = folder.filePath(QStringLiteral("db1.mdb"));
    {
        // The inner block ends the lives of the query and the database handle before
        // removeDatabase, which otherwise warns that the connection is still in use. The
        // connection has a name of its own so that it does not become Qt's default one.
        QSqlDatabase db =
            QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("file"));
        db.setDatabaseName(path);
        db.open();
        QSqlQuery query(db);
        query.exec(QStringLiteral("CREATE TABLE a (Address VARCHAR(255))"));
        query.prepare(QStringLiteral("INSERT INTO a (Address) VALUES (?)"));
        for (const QVariant &row : rows) {
            // After exec the next addBindValue starts again at the first placeholder, so one
            // prepared statement serves all rows. An empty QVariant is stored as NULL.
            query.addBindValue(row);
            query.exec();
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("file"));
    return path;
}

// Counts the writer's tries.
AddressWriterFactory countingWriter(AddressWriterFactory writer,
                                    std::shared_ptr<std::atomic<int>> tries)
{
    // Wraps the real writer and passes each batch on unchanged. A batch counts as one try, however
    // many addresses it holds.
    class Counting : public AddressWriter
    {
    public:
        Counting(std::unique_ptr<AddressWriter> writer, std::shared_ptr<std::atomic<int>> tries)
            : m_writer(std::move(writer)), m_tries(std::move(tries))
        {
        }
        void storeOnce(const QStringList &addresses) override
        {
            // Counted before the call, so a try that ends in an exception is counted too.
            ++*m_tries;
            m_writer->storeOnce(addresses);
        }

    private:
        std::unique_ptr<AddressWriter> m_writer;
        // Shared with the test, which reads it while tries go on, and atomic because the writer
        // may run on another thread than the reader.
        std::shared_ptr<std::atomic<int>> m_tries;
    };
    // Each call of the factory makes a new writer around the same counter, so the count goes on
    // when a writer is replaced.
    return [writer = std::move(writer), tries = std::move(tries)] {
        return std::make_unique<Counting>(writer(), tries);
    };
}

// The outcome of one run, with both values filled even when the program never ended by itself.
struct ToolRun
{
    // Stays -1 for a crash or a timeout, so a test that expects 0 or 1 cannot mistake either for a
    // proper end.
    int exitCode = -1;
    QString said; // what it wrote to its error output
};

// The administrator's tool, run as a program.
ToolRun createdb(const QStringList &arguments)
{
    QProcess tool;
    // CREATEDB has to expand to a string literal, since QStringLiteral puts a prefix before it.
    // The arguments go as a list and pass through no shell, so the spaces in a connection string
    // need no quoting.
    tool.start(QStringLiteral(CREATEDB), arguments);
    // Waits two minutes at most. It also returns false when the program could not be started, so
    // that case reads "did not end" as well.
    if (!tool.waitForFinished(120000))
        return {-1, QStringLiteral("did not end")};
    // QProcess gives a meaningful exit code only after a normal exit. The error output is read as
    // UTF-8 because the tests look for Russian words in it.
    return {tool.exitStatus() == QProcess::NormalExit ? tool.exitCode() : -1,
            QString::fromUtf8(tool.readAllStandardError())};
}

// An SQLite address file of many rows whose middle pages are overwritten.
QString damagedFile(const QTemporaryDir &folder)
{
    // Starts from an empty table and fills it below, so the many rows can share one transaction.
    const QString path = sqliteFile(folder, {});
    {
        QSqlDatabase db =
            QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("damaged"));
        db.setDatabaseName(path);
        db.open();
        // Without this SQLite would commit, and sync to disk, after each of the 50000 inserts.
        db.transaction();
        QSqlQuery query(db);
        query.prepare(QStringLiteral("INSERT INTO a (Address) VALUES (?)"));
        // The addresses alone come to over a megabyte, so the middle of the file lies far from the
        // header and the table definition at its start. The file therefore still opens as a
        // database, and the damage shows only while rows are being read.
        for (int i = 0; i < 50000; ++i) {
            query.addBindValue(QStringLiteral("http://row%1.example/").arg(i));
            query.exec();
        }
        db.commit();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("damaged"));
    // Written after the connection is gone, when the committed pages are in the file. ReadWrite
    // keeps the contents, where WriteOnly alone would empty the file, and 16384 bytes from the
    // middle stay within its length.
    QFile file(path);
    if (file.open(QIODevice::ReadWrite) && file.seek(file.size() / 2))
        file.write(QByteArray(16384, '\xa5'));
    return path;
}

} // namespace

// Qt Test runs the private slots in the order they are declared and calls a slot ending in _data
// first to supply the rows of its namesake. The server and the database counter live as long as
// this object, so a test that stops the server has to start it again for those that follow.
class TestServerStore : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void setting_data();
    void setting();
    void waitsAreBoundedUnlessTheAdministratorSaysOtherwise();
    void schemaAndDeskRole();
    void importTwiceAddsNothing();
    void twoDesksAddingTheSameAddressLeaveOneRow();
    void addressesKeptWhileTheServerIsDownAreWrittenOnceItAnswers();
    void anAddressTheServerRefusesHoldsBackNoOther();
    void faultsOfTheTableOrTheRightsKeepTheAddress_data();
    void faultsOfTheTableOrTheRightsKeepTheAddress();
    void aTableOrServerThatTakesNoRowsKeepsThemWaiting_data();
    void aTableOrServerThatTakesNoRowsKeepsThemWaiting();
    void toolRefusesWhatDesksCouldNotUse_data();
    void toolRefusesWhatDesksCouldNotUse();
    void toolNamesTheDeskRoleAsWritten();
    void toolImportsAllButARowWithANul();

private:
    QString newDatabase();

    // Made in initTestCase, not in a constructor, so that a failed start can be reported as a test
    // failure.
    std::unique_ptr<PostgresServer> m_server;
    // Numbers both the "desk" and the "tool" databases, so a number is used once. Tests also
    // rebuild the name of their database from it, which holds only until the next increment.
    int m_databases = 0;
};

// A failure here makes Qt Test skip the tests, since none of them is run once initTestCase has
// failed.
void TestServerStore::initTestCase()
{
    m_server = std::make_unique<PostgresServer>();
    QVERIFY2(m_server->problem().isEmpty(), qPrintable(m_server->problem()));
}

// Returns connection text for parseServerSetting, not the bare name. The first call makes "desk1";
// a caller that needs the name itself builds it from m_databases straight afterwards.
QString TestServerStore::newDatabase()
{
    return m_server->createDatabase(QStringLiteral("desk%1").arg(++m_databases));
}

// Each row gives the text, the name expected from it, and a piece of the expected message. An
// empty third column means the text must raise no problem.
void TestServerStore::setting_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("name"); // empty: names no server
    QTest::addColumn<QString>("problemHolds");
    QTest::newRow("nothing") << QString() << QString() << QString();
    QTest::newRow("blanks") << QStringLiteral("  ") << QString() << QString();
    // A service stands for a whole set of parameters, so there is no host or database to show and
    // the text itself serves as the name.
    QTest::newRow("service") << QStringLiteral("service=zolanik")
                             << QStringLiteral("service=zolanik") << QString();
    QTest::newRow("host and database") << QStringLiteral("host=db.office dbname=zolanik")
                                       << QStringLiteral("db.office/zolanik") << QString();
    QTest::newRow("URI") << QStringLiteral("postgresql://desk@db.office:5433/zolanik")
                         << QStringLiteral("db.office:5433/zolanik") << QString();
    // Refused, yet still named db/z, so a setting can have both a name and a problem. The message
    // must point to ~/.pgpass, where libpq looks for passwords.
    QTest::newRow("password") << QStringLiteral("host=db dbname=z password=secret")
                              << QStringLiteral("db/z") << QStringLiteral("~/.pgpass");
    QTest::newRow("password in the URI") << QStringLiteral("postgresql://desk:secret@db/z")
                                         << QStringLiteral("db/z") << QStringLiteral("~/.pgpass");
    QTest::newRow("unknown word") << QStringLiteral("hots=db") << QString()
                                  << QStringLiteral("hots");
    QTest::newRow("unterminated quote")
        << QStringLiteral("host='db") << QString() << QStringLiteral("ai.ini");
    // Qt separates connect options by semicolons, so a value that holds one could not reach the
    // driver whole.
    QTest::newRow("semicolon") << QStringLiteral("host=db application_name='a;b'")
                               << QStringLiteral("db") << QStringLiteral("';'");
}

void TestServerStore::setting()
{
    QFETCH(QString, text);
    QFETCH(QString, name);
    QFETCH(QString, problemHolds);
    const ServerSetting setting = parseServerSetting(text);
    QCOMPARE(setting.name, name);
    if (problemHolds.isEmpty()) {
        QVERIFY2(setting.problem.isEmpty(), qPrintable(setting.problem));
        // No problem does not yet mean usable: empty text and blanks are accepted quietly but name
        // no server, and usable() must then be false.
        QCOMPARE(setting.usable(), !name.isEmpty());
    } else {
        QVERIFY2(setting.problem.contains(problemHolds), qPrintable(setting.problem));
        QVERIFY(!setting.usable());
        // A password is never repeated in a message.
        QVERIFY(!setting.problem.contains(QLatin1String("secret")));
    }
}

void TestServerStore::waitsAreBoundedUnlessTheAdministratorSaysOtherwise()
{
    // The administrator's 2 has to take the place of a 5, not stand beside it. In a libpq
    // connection string the last of two equal keywords wins, so the next two checks look for the
    // one and for the absence of the other.
    const ServerSetting setting = parseServerSetting(QStringLiteral("host=db connect_timeout=2"));
    QVERIFY(setting.connectOptions.contains(QLatin1String("connect_timeout='2'")));
    QVERIFY(!setting.connectOptions.contains(QLatin1String("connect_timeout='5'")));
    // connect_timeout bounds only the making of a connection. These two settings bound the wait on
    // a connection already made whose other end has gone silent.
    QVERIFY(setting.connectOptions.contains(QLatin1String("keepalives='1'")));
    QVERIFY(setting.connectOptions.contains(QLatin1String("tcp_user_timeout=")));
    // The driver connects with it as it stands: a server that is not there is reported in time.
    Session nowhere(
        parseServerSetting(QStringLiteral("host=%1 port=1 dbname=x").arg(m_server->socketFolder()))
            .connectOptions);
    QVERIFY(!nowhere.db().isOpen());
    // PostgreSQL names its socket file after the port, so port 1 in the server's own folder is a
    // socket nobody listens on. Seeing that file name in the error shows that the driver accepted
    // the options and got as far as connecting; a rejected option would give another message.
    QVERIFY2(nowhere.db().lastError().text().contains(QLatin1String(".s.PGSQL.1")),
             qPrintable(nowhere.db().lastError().text()));
}

void TestServerStore::schemaAndDeskRole()
{
    const QString admin = newDatabase();
    const ServerSetting server = parseServerSetting(admin);
    QCOMPARE(createServerSchema(server, QStringLiteral("desk")).problem, QString());
    // Again: nothing changes, nothing fails.
    QCOMPARE(createServerSchema(server, QStringLiteral("desk")).problem, QString());
    // SQL takes no bound value where a role name stands, so the name becomes part of the
    // statement. This one must be turned down with a message about the role ("роли").
    const QString refused =
        createServerSchema(server, QStringLiteral("desk; DROP TABLE a")).problem;
    QVERIFY2(refused.contains(QStringLiteral("роли")), qPrintable(refused));

    const QString database = QStringLiteral("desk%1").arg(m_databases);
    // Logged in as the desk role and not as the administrator, so what follows is done with the
    // rights the schema granted.
    Session desk(m_server->socketConnection(database, QStringLiteral("desk")));
    QVERIFY(desk.db().isOpen());
    QSqlQuery add(desk.db());
    QVERIFY(add.prepare(QString::fromLatin1(ServerSchema::addOnce)));
    for (const QString &address :
         {QStringLiteral("http://a/"), QStringLiteral("http://b/"), QStringLiteral("http://a/")}) {
        add.addBindValue(address);
        QVERIFY2(add.exec(), qPrintable(add.lastError().text()));
    }
    // The third add repeats the first address. Its exec succeeded and left no row, so a repeat is
    // not an error for the desk.
    QCOMPARE(desk.addresses(),
             (QStringList{QStringLiteral("http://a/"), QStringLiteral("http://b/")}));
    // An address longer than an index entry may be.
    add.addBindValue(QStringLiteral("http://long/") + QString(100000, QLatin1Char('x')));
    QVERIFY2(add.exec(), qPrintable(add.lastError().text()));
    // Read and add, nothing more.
    QVERIFY(desk.exec(QStringLiteral("DELETE FROM a")).contains(QLatin1String("permission")));
    QVERIFY(desk.exec(QStringLiteral("UPDATE a SET Address = 'x'"))
                .contains(QLatin1String("permission")));
    // Dropping a table depends on owning it and not on a granted right, hence the other word in
    // the server's message.
    QVERIFY(desk.exec(QStringLiteral("DROP TABLE a")).contains(QLatin1String("owner")));
}

void TestServerStore::importTwiceAddsNothing()
{
    const ServerSetting server = parseServerSetting(newDatabase());
    QCOMPARE(createServerSchema(server).problem, QString());
    QTemporaryDir folder;
    // Five rows with one NULL and one repeat, which leaves three different addresses to store. The
    // quote in "it's" would break a statement put together from text.
    const QString file = sqliteFile(
        folder, {QStringLiteral("http://old/"), QVariant(), QStringLiteral("http://new/"),
                 QStringLiteral("http://old/"), QStringLiteral("it's")});
    ServerAdminResult first = importIntoServer(server, file);
    QCOMPARE(first.problem, QString());
    // rowsRead counts the NULL and the repeat as well: five read, three added. On the second
    // import the same rows add none.
    QCOMPARE(first.rowsRead, 5);
    QCOMPARE(first.rowsAdded, 3);
    ServerAdminResult again = importIntoServer(server, file);
    QCOMPARE(again.problem, QString());
    QCOMPARE(again.rowsAdded, 0);
    Session admin(server.connectOptions);
    // Oldest first, as the file has them.
    QCOMPARE(admin.addresses(),
             (QStringList{QStringLiteral("http://old/"), QStringLiteral("http://new/"),
                          QStringLiteral("it's")}));
    // By default SQLite creates a file that is missing when it opens it, so the importer has to
    // report the missing file by name and not read an empty one.
    QVERIFY(importIntoServer(server, folder.filePath(QStringLiteral("none.mdb")))
                .problem.contains(QLatin1String("none.mdb")));
}

// Five desks add the same hundred addresses at the same moment: a look-up before each add would
// race; the unique index and ON CONFLICT do not.
void TestServerStore::twoDesksAddingTheSameAddressLeaveOneRow()
{
    const ServerSetting server = parseServerSetting(newDatabase());
    QCOMPARE(createServerSchema(server).problem, QString());
    std::vector<std::unique_ptr<QThread>> desks;
    // Threads only count their failures, and the test thread compares afterwards, because a
    // QCOMPARE in the lambda would merely return from the lambda. The counter is atomic since five
    // threads may raise it.
    QAtomicInt failures;
    for (int desk = 0; desk < 5; ++desk) {
        // The session is made inside the thread because a Qt SQL connection may be used only by
        // the thread that created it. The desk number is captured by value, as the loop changes it
        // while threads run.
        desks.emplace_back(QThread::create([&, desk] {
            Session session(server.connectOptions);
            QSqlQuery add(session.db());
            add.prepare(QString::fromLatin1(ServerSchema::addOnce));
            for (int i = 0; i < 100; ++i) {
                // Each desk adds all hundred addresses, starting seven further on than the one
                // before. Desk 1 begins at 7, reaches 99 at i = 92 and goes on from 0.
                add.addBindValue(QStringLiteral("http://shared/%1").arg((i + desk * 7) % 100));
                if (!add.exec())
                    failures.ref();
            }
        }));
        desks.back()->start();
    }
    // The threads use server and failures by reference, so they must have ended before the results
    // are read and before those locals go.
    for (auto &desk : desks)
        QVERIFY(desk->wait(120000));
    QCOMPARE(failures.loadRelaxed(), 0);
    Session admin(server.connectOptions);
    const QStringList rows = admin.addresses();
    // 500 adds have to leave 100 rows. The row count shows that none was stored twice or lost, and
    // the set shows that no two are equal.
    QCOMPARE(rows.size(), 100);
    QCOMPARE(QSet<QString>(rows.cbegin(), rows.cend()).size(), 100);
}

// The server stops as if its machine lost power; what the desk confirms meanwhile is on disk,
// survives the program, and reaches the server once each when it is back.
void TestServerStore::addressesKeptWhileTheServerIsDownAreWrittenOnceItAnswers()
{
    const ServerSetting server = parseServerSetting(newDatabase());
    QCOMPARE(createServerSchema(server).problem, QString());
    QTemporaryDir home;
    const QString queue = home.filePath(QStringLiteral("server.queue"));
    const QStringList kept = {QStringLiteral("http://one/"), QStringLiteral("http://two/"),
                              QStringLiteral("http://one/")};
    // Stopped after the schema is made, so the table is there when the server comes back.
    QVERIFY(m_server->stopImmediately());
    {
        PendingAddresses pending(nullptr, std::chrono::milliseconds(0), queue,
                                 serverAddressWriter(server));
        // The spy is connected before the first keep, so a signal sent early is not missed.
        QSignalSpy waiting(&pending, &PendingAddresses::stillWaiting);
        for (const QString &address : kept)
            QVERIFY(pending.keep(address));
        QVERIFY(waiting.wait(60000));
        // Said once, naming the server.
        QVERIFY2(waiting.first().at(1).toString().contains(server.name),
                 qPrintable(waiting.first().at(1).toString()));
        QVERIFY(!pending.idle());
    }
    // The object is gone, and the file still holds all three in order, the repeat included.
    // Repeats are dropped by the server and not by the queue.
    QCOMPARE(AddressQueueFile(queue).read(), kept);
    // Later tests use the same server, so this start matters to them as well.
    QVERIFY2(m_server->start(), qPrintable(m_server->problem()));
    // A new object on the same file stands for the next run of the program. Nothing is passed to
    // keep(), so what it writes comes from the file.
    PendingAddresses next(nullptr, std::chrono::milliseconds(0), queue,
                          serverAddressWriter(server));
    QSignalSpy stillWaiting(&next, &PendingAddresses::stillWaiting);
    QTRY_VERIFY2_WITH_TIMEOUT(
        next.idle(),
        qPrintable(stillWaiting.isEmpty() ? QString() : stillWaiting.first().at(1).toString()),
        60000);
    QCOMPARE(AddressQueueFile(queue).read(), QStringList());
    Session admin(server.connectOptions);
    QCOMPARE(admin.addresses(),
             (QStringList{QStringLiteral("http://one/"), QStringLiteral("http://two/")}));
}

// Addresses left on disk go to the server together; one the server cannot hold (text never holds
// a NUL) is reported and dropped, and the rest are stored in their order.
void TestServerStore::anAddressTheServerRefusesHoldsBackNoOther()
{
    const ServerSetting server = parseServerSetting(newDatabase());
    QCOMPARE(createServerSchema(server).problem, QString());
    QTemporaryDir home;
    // Filled directly, before a PendingAddresses exists, to look like the leftovers of an earlier
    // run.
    const AddressQueueFile queue(home.filePath(QStringLiteral("server.queue")));
    // A QString carries its length, so the NUL stays in the middle of the text and is not its end.
    const QString refused = QStringLiteral("http://nul/") + QChar(0) + QStringLiteral("x");
    const QStringList left = {QStringLiteral("http://first/"), refused,
                              QStringLiteral("http://second/")};
    for (const QString &address : left)
        QVERIFY(queue.append(address));
    PendingAddresses pending(nullptr, std::chrono::minutes(2), queue.path(),
                             serverAddressWriter(server));
    QSignalSpy failed(&pending, &PendingAddresses::failed);
    QTRY_VERIFY_WITH_TIMEOUT(pending.idle(), 60000);
    // One report for the refused address alone: the signal's first argument is the address, its
    // second the message.
    QCOMPARE(failed.size(), 1);
    QCOMPARE(failed.first().at(0).toString(), refused);
    QVERIFY2(failed.first().at(1).toString().contains(server.name),
             qPrintable(failed.first().at(1).toString()));
    QCOMPARE(queue.read(), QStringList());
    QCOMPARE(Session(server.connectOptions).addresses(),
             (QStringList{QStringLiteral("http://first/"), QStringLiteral("http://second/")}));
}

void TestServerStore::faultsOfTheTableOrTheRightsKeepTheAddress_data()
{
    QTest::addColumn<bool>("withTable");
    QTest::addColumn<QString>("messageHolds");
    // Each message must hold the remedy: without a table, the command that makes one; without
    // rights, the option that grants them.
    QTest::newRow("no table") << false << QStringLiteral("zolanik-createdb --server");
    QTest::newRow("no rights") << true << QStringLiteral("--desk-role");
}

// The administrator's mistake is said once, with what to do; the address waits for its mending.
void TestServerStore::faultsOfTheTableOrTheRightsKeepTheAddress()
{
    QFETCH(bool, withTable);
    QFETCH(QString, messageHolds);
    const ServerSetting admin = parseServerSetting(newDatabase());
    if (withTable)
        QCOMPARE(createServerSchema(admin).problem, QString());
    const QString database = QStringLiteral("desk%1").arg(m_databases);
    // CREATE ROLE has no IF NOT EXISTS, and the role made for the first data row is still on the
    // server for the second. The block therefore ignores a duplicate and nothing else.
    QCOMPARE(m_server->run(QStringLiteral("postgres"),
                           QStringLiteral("DO $$ BEGIN CREATE ROLE clerk LOGIN; EXCEPTION WHEN "
                                          "duplicate_object THEN NULL; END $$")),
             QString());
    // The same database under another login: clerk writes, while admin makes the table and reads
    // the result.
    const ServerSetting desk =
        parseServerSetting(m_server->socketConnection(database, QStringLiteral("clerk")));
    QTemporaryDir home;
    const QString queue = home.filePath(QStringLiteral("server.queue"));
    PendingAddresses pending(nullptr, std::chrono::milliseconds(0), queue,
                             serverAddressWriter(desk));
    QSignalSpy waiting(&pending, &PendingAddresses::stillWaiting);
    QSignalSpy failed(&pending, &PendingAddresses::failed);
    QVERIFY(pending.keep(QStringLiteral("http://kept/")));
    QVERIFY(waiting.wait(60000));
    QVERIFY2(waiting.first().at(1).toString().contains(messageHolds),
             qPrintable(waiting.first().at(1).toString()));
    // The address itself is sound, so it must not be reported as failed, which would mean it had
    // been given up.
    QCOMPARE(failed.size(), 0);
    // Mended: the address goes in.
    QCOMPARE(createServerSchema(admin, QStringLiteral("clerk")).problem, QString());
    QTRY_VERIFY_WITH_TIMEOUT(pending.idle(), 60000);
    // Still one signal after the further tries and the mending: a lasting fault is not repeated to
    // the user.
    QCOMPARE(waiting.size(), 1);
    QCOMPARE(Session(admin.connectOptions).addresses(),
             QStringList{QStringLiteral("http://kept/")});
}

void TestServerStore::aTableOrServerThatTakesNoRowsKeepsThemWaiting_data()
{
    QTest::addColumn<QString>("breaking"); // run by the administrator; %1 is the database
    QTest::addColumn<QString>("mending");
    QTest::addColumn<QString>("messageHolds");
    // Tries in a row that take more than 3.5 s when their pauses grow (2 s, 4 s, … for a fault of
    // the table; 250 ms, 500 ms, … for a server that takes no writes): one right after another
    // would take well under a second.
    QTest::addColumn<int>("tries");
    // The 20 rows put in beforehand hold ids 1 to 20, so after RESTART WITH 1 the next add takes
    // id 1 and collides. A failed insert still uses up its number, so enough rows must be there
    // for the tries to keep colliding. RESTART WITH 1000 jumps past them.
    QTest::newRow("key taken by a reset sequence") << "ALTER TABLE a ALTER id RESTART WITH 1"
                                                   << "ALTER TABLE a ALTER id RESTART WITH 1000"
                                                   << "a_pkey" << 3;
    // The rows already there have at most 21 characters, so narrowing to 30 succeeds. The first
    // kept address has 45 and no longer fits.
    QTest::newRow("column narrowed") << "ALTER TABLE a ALTER Address TYPE varchar(30)"
                                     << "ALTER TABLE a ALTER Address TYPE text"
                                     << "character varying(30)" << 3;
    // PostgreSQL reads this setting when a session starts. A session already open keeps the old
    // value, so both the fault and its mending show only on a new connection.
    QTest::newRow("database made read-only")
        << "ALTER DATABASE %1 SET default_transaction_read_only = on"
        << "ALTER DATABASE %1 SET default_transaction_read_only = off"
        << "read-only" << 5;
}

// No address is at fault: each waits, the fault is said once with the server's words, tries grow
// rarer, and once the administrator mends it every address goes in.
void TestServerStore::aTableOrServerThatTakesNoRowsKeepsThemWaiting()
{
    QFETCH(QString, breaking);
    QFETCH(QString, mending);
    QFETCH(QString, messageHolds);
    QFETCH(int, tries);
    const ServerSetting server = parseServerSetting(newDatabase());
    const QString database = QStringLiteral("desk%1").arg(m_databases);
    QCOMPARE(createServerSchema(server).problem, QString());
    for (int i = 0; i < 20; ++i)
        QCOMPARE(m_server->run(database, QStringLiteral("INSERT INTO a (Address) VALUES "
                                                        "('http://row%1.example/')")
                                             .arg(i)),
                 QString());
    // A database made read-only takes no statement, not even the one that mends it.
    const auto runFor = [&](const QString &statement) {
        const bool onDatabase = statement.startsWith(QLatin1String("ALTER DATABASE"));
        // The table statements hold no %1. QString::arg then only prints a warning and returns
        // them unchanged.
        return m_server->run(onDatabase ? QStringLiteral("postgres") : database,
                             statement.arg(database));
    };
    QCOMPARE(runFor(breaking), QString());
    QTemporaryDir home;
    auto tried = std::make_shared<std::atomic<int>>(0);
    PendingAddresses pending(nullptr, std::chrono::hours(1),
                             home.filePath(QStringLiteral("server.queue")),
                             countingWriter(serverAddressWriter(server), tried));
    QSignalSpy waiting(&pending, &PendingAddresses::stillWaiting);
    QSignalSpy failed(&pending, &PendingAddresses::failed);
    const QStringList kept = {QStringLiteral("http://kept.example/a-path-longer-than-thirty"),
                              QStringLiteral("http://kept.example/another-path-as-long-as-that")};
    // Started before the first keep, so the measured time includes all pauses between tries.
    QElapsedTimer sinceFirst;
    sinceFirst.start();
    for (const QString &address : kept)
        QVERIFY(pending.keep(address));
    QVERIFY(waiting.wait(60000));
    QVERIFY2(waiting.first().at(1).toString().contains(messageHolds),
             qPrintable(waiting.first().at(1).toString()));
    // A loaded machine only makes the tries slower.
    QTRY_VERIFY_WITH_TIMEOUT(*tried >= tries, 60000);
    // Three tries have two pauses between them, 2 s + 4 s = 6 s; five tries have four, 250 + 500 +
    // 1000 + 2000 ms = 3.75 s. Both exceed 3.5 s, and tries without growing pauses would not.
    QVERIFY2(sinceFirst.elapsed() > 3500, qPrintable(QString::number(sinceFirst.elapsed())));
    QCOMPARE(failed.size(), 0);
    QVERIFY(!pending.idle());
    QCOMPARE(runFor(mending), QString());
    QTRY_VERIFY_WITH_TIMEOUT(pending.idle(), 60000);
    QCOMPARE(waiting.size(), 1);
    QCOMPARE(failed.size(), 0);
    // Skips the 20 rows put in beforehand. The two kept addresses must follow them once each and
    // in the order they were kept.
    QCOMPARE(Session(server.connectOptions).addresses().mid(20), kept);
}

// A fault that begins with CREATE is SQL to be run in the new database. The other values are
// keywords that the test turns into an encoding, a role name or a damaged file.
void TestServerStore::toolRefusesWhatDesksCouldNotUse_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("saidHolds");
    QTest::newRow("a table without an id") << "CREATE TABLE a (Address text)"
                                           << "id";
    QTest::newRow("a table whose id is not given by the server")
        << "CREATE TABLE a (id bigint PRIMARY KEY, Address text)"
        << "id";
    // Desks insert an Address and nothing else, so a column that is NOT NULL and has no default
    // would make each of their adds fail. The message must name that column.
    QTest::newRow("a table with another column that must be filled")
        << "CREATE TABLE a (id bigint GENERATED ALWAYS AS IDENTITY PRIMARY KEY, Address text, "
           "who text NOT NULL)"
        << "who";
    QTest::newRow("a database whose text is not UTF-8") << "SQL_ASCII"
                                                        << "SQL_ASCII";
    // PostgreSQL reserves role names beginning with pg_ and refuses to create them.
    QTest::newRow("a role name the server keeps for itself") << "pg_desk"
                                                             << "pg_desk";
    QTest::newRow("a file damaged in its middle") << "damaged"
                                                  << "повреждён";
}

// Each fails loudly and changes nothing, instead of leaving desks a server they cannot use.
void TestServerStore::toolRefusesWhatDesksCouldNotUse()
{
    QFETCH(QString, fault);
    QFETCH(QString, saidHolds);
    const QString database = QStringLiteral("tool%1").arg(++m_databases);
    // The encoding of a database is fixed when it is created. One that differs from the usual
    // template needs template0, and the C locale goes with any encoding.
    if (fault == QLatin1String("SQL_ASCII"))
        QCOMPARE(m_server->run(QStringLiteral("postgres"),
                               QStringLiteral("CREATE DATABASE %1 ENCODING SQL_ASCII TEMPLATE "
                                              "template0 LC_COLLATE 'C' LC_CTYPE 'C'")
                                   .arg(database)),
                 QString());
    else
        m_server->createDatabase(database);
    if (fault.startsWith(QLatin1String("CREATE")))
        QCOMPARE(m_server->run(database, fault), QString());
    QStringList arguments = {QStringLiteral("--server"), m_server->socketConnection(database)};
    QTemporaryDir folder;
    if (fault == QLatin1String("pg_desk"))
        arguments << QStringLiteral("--desk-role") << fault;
    if (fault == QLatin1String("damaged"))
        arguments << QStringLiteral("--import") << damagedFile(folder);
    const ToolRun run = createdb(arguments);
    // Exactly 1, the tool's own refusal. A crash or a timeout gives -1 and fails here.
    QVERIFY2(run.exitCode == 1, qPrintable(QString::number(run.exitCode) + run.said));
    QVERIFY2(run.said.contains(saidHolds), qPrintable(run.said));
    // The tool keeps nothing for later, as a desk does.
    QVERIFY2(!run.said.contains(QStringLiteral("сохраняются")), qPrintable(run.said));
    // Nothing is left half made: no index of the tool's on a table it refused, no row imported.
    Session admin(m_server->socketConnection(database));
    QSqlQuery made(admin.db());
    QVERIFY(made.exec(QStringLiteral("SELECT count(*) FROM pg_indexes WHERE indexname = "
                                     "'a_address_once'")) &&
            made.next());
    // With the damaged file the schema is already in place when reading breaks off, so the tool's
    // index is there. For the other faults it must be absent.
    QCOMPARE(made.value(0).toInt(), fault == QLatin1String("damaged") ? 1 : 0);
    // Rows before the damaged pages can still be read, so an empty table shows that the import is
    // taken back as a whole.
    if (fault == QLatin1String("damaged"))
        QCOMPARE(admin.addresses(), QStringList());
}

// A desk logs in with the role's name as the administrator wrote it.
void TestServerStore::toolNamesTheDeskRoleAsWritten()
{
    const QString database = QStringLiteral("tool%1").arg(++m_databases);
    m_server->createDatabase(database);
    // PostgreSQL folds an unquoted name to lower case. Unless the tool quotes it, the role becomes
    // "desk" and the login as "Desk" below fails.
    const ToolRun run = createdb({QStringLiteral("--server"), m_server->socketConnection(database),
                                  QStringLiteral("--desk-role"), QStringLiteral("Desk")});
    QVERIFY2(run.exitCode == 0, qPrintable(run.said));
    Session desk(m_server->socketConnection(database, QStringLiteral("Desk")));
    QVERIFY2(desk.db().isOpen(), qPrintable(desk.db().lastError().text()));
    // The insert shows that this very role received the rights, which a successful login alone
    // would not.
    QCOMPARE(desk.exec(QStringLiteral("INSERT INTO a (Address) VALUES ('http://desk.example/')")),
             QString());
    QCOMPARE(desk.addresses(), QStringList{QStringLiteral("http://desk.example/")});
}

// One row no text on the server can hold is named, in words about the file; the rest go in.
void TestServerStore::toolImportsAllButARowWithANul()
{
    const QString database = QStringLiteral("tool%1").arg(++m_databases);
    m_server->createDatabase(database);
    QTemporaryDir folder;
    // The NUL sits in the second row, between two good ones, so the test sees both that the rows
    // before it stay and that those after it still go in.
    const QString file = sqliteFile(
        folder, {QStringLiteral("http://one.example/"),
                 QString(QStringLiteral("http://n") + QChar(0) + QStringLiteral("ul.example/")),
                 QStringLiteral("http://two.example/")});
    const ToolRun run = createdb({QStringLiteral("--server"), m_server->socketConnection(database),
                                  QStringLiteral("--import"), file});
    // A skipped row is told to the user but does not make the import a failure.
    QVERIFY2(run.exitCode == 0, qPrintable(run.said));
    // Rows are counted from 1, so the bad one is "Строка 2" (row 2), and the file is named with
    // it.
    QVERIFY2(run.said.contains(QStringLiteral("Строка 2")) && run.said.contains(file),
             qPrintable(run.said));
    // "недоступен" means unavailable: the message must not blame the server for a fault of the
    // file.
    QVERIFY2(!run.said.contains(QStringLiteral("недоступен")), qPrintable(run.said));
    QCOMPARE(Session(m_server->socketConnection(database)).addresses(),
             (QStringList{QStringLiteral("http://one.example/"),
                          QStringLiteral("http://two.example/")}));
}

// Makes a main with a QCoreApplication, so no display is needed, yet there is an event loop for
// the signal spies and timed waits. The .moc include below is needed because the Q_OBJECT class is
// defined in a source file.
QTEST_GUILESS_MAIN(TestServerStore)
#include "tst_serverstore.moc"
