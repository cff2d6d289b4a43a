#include "core/exception.h"
#include "core/folderlock.h"
#include "history/addressqueuefile.h"
#include "history/pendingaddresses.h"
#include "history/storefailure.h"
#include "localstore/addressstore.h"
#include "localstore/adoconnection.h"
#include "localstore/adoquery.h"
#include "localstore/filequeue.h"
#include "localstore/filewriter.h"
#include "tests/support/failure.h"
#include "tests/support/fulldisk.h"
#include "tests/support/fusemount.h"
#include "tests/support/othercopylock.h"
#include "tests/support/workfolder.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

namespace {

// The addresses waiting for db1.mdb, made as the program makes them.
class FilePending : public PendingAddresses
{
    Q_OBJECT
public:
    explicit FilePending(std::chrono::milliseconds giveUpAfter = std::chrono::minutes(2))
        : PendingAddresses(nullptr, giveUpAfter, fileQueuePath(), fileAddressWriter(),
                           fileFormerQueues(), {})
    {
    }
};

// Bytes that are no database: SQLite reads the first page and finds no header.
QByteArray notADatabase()
{
    QByteArray bytes;
    for (int i = 0; i < 4096; ++i)
        bytes.append(char((i * 7919 + 13) % 251));
    return bytes;
}

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestAddressStore : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void emptyTable();
    void nullAndEmptyRowsAndDuplicates();
    void textsFoundAndAddedUnchanged_data();
    void textsFoundAndAddedUnchanged();
    void equalityIsWholeText();
    void longAddressStoredWhole();
    void rowAddedAfterListOpenedIsInNextList();
    void handMadeTableWithOtherColumns();
    void unusableDatabases_data();
    void unusableDatabases();
    void fileAppearingLaterWorksWithoutRestart();
    void startupCheckReadsNoRows();
    void twoProcessesAddingAtOnceLoseNothing();
    void lockHeldLongerThanBusyTimeout();
    void addressKeptWhileLockedIsWrittenOnceFree_data();
    void addressKeptWhileLockedIsWrittenOnceFree();
    void addressKeptTooLongIsReported();
    void keptAddressOutlivesTheProgramAndIsStoredAtNextStart();
    void queueKeepsAnyAddressLineByLine();
    void serverQueueFolderIsTheUsersAlone();
    void keptAddressFollowsItsRenamedFolder();
    void queueOfAnEarlierVersionIsTakenOver();
    void fullDiskNeitherLosesNorSplicesAddresses();
    void addressesInMemoryReachTheDiskOnceItHasRoom();
    void keptAddressFollowsItsFolderRenamedWhileRunning();
    void storeFollowsItsFolderRenamedWhileRunning();
    void noQueueWhereTheDataFoldersMountWentAway();
    void queueNeverFollowsALink_data();
    void queueNeverFollowsALink();
    void queueLinesAreCleanedAsGoCleansAnAddress();
    void hungCopyHoldingTheQueueNeverHoldsTheCaller();
    void fileDeletedWhileRunning();
    void workingFolderDeletedWhileRunning();
    void fileReplacedByGarbageWhileRunning();
    void fileMadeReadOnlyWhileRunning();
};

void TestAddressStore::emptyTable()
{
    WorkFolder folder;
    QVERIFY(folder.createDatabase());
    AddressStoreComponents store;
    QCOMPARE(ListAddresses(store.ADOQ, store.ADOQAddress), QStringList());
    QVERIFY(!FindAddress(store.ADOQ1, QStringLiteral("http://x/")));
    QVERIFY(!FindAddress(store.ADOQ1, QString()));
    QVERIFY(!FindAddress(store.ADOQ1, QStringLiteral("")));
}

void TestAddressStore::nullAndEmptyRowsAndDuplicates()
{
    WorkFolder folder;
    QVERIFY(folder.createDatabase({QStringLiteral("b"), QStringLiteral("a"), QStringLiteral("b")}));
    QVERIFY(folder.execSql(QStringLiteral("INSERT INTO a (Address) VALUES (NULL)")));
    QVERIFY(folder.execSql(QStringLiteral("INSERT INTO a (Address) VALUES ('')")));
    AddressStoreComponents store;
    QCOMPARE(ListAddresses(store.ADOQ, store.ADOQAddress),
             (QStringList{QStringLiteral("b"), QStringLiteral("a"), QStringLiteral("b"), QString(),
                          QString()}));
    QVERIFY(FindAddress(store.ADOQ1, QString()));
    QVERIFY(FindAddress(store.ADOQ1, QStringLiteral("b")));
    QCOMPARE(store.ADOQ1.recordCount(), 2);
}

void TestAddressStore::textsFoundAndAddedUnchanged_data()
{
    QTest::addColumn<QString>("address");
    QTest::newRow("apostrophe") << QStringLiteral("http://x/?q=it's");
    QTest::newRow("double quote") << QStringLiteral("http://x/?q=\"a\"");
    QTest::newRow("percent") << QStringLiteral("http://x/%20%");
    QTest::newRow("semicolon") << QStringLiteral("http://x/;a;b");
    QTest::newRow("Cyrillic") << QStringLiteral("http://пример.рф/страница");
    QTest::newRow("statement") << QStringLiteral("x'); DROP TABLE a; --");
    QTest::newRow("underscore") << QStringLiteral("a_b");
    QTest::newRow("control characters inside") << QStringLiteral("a\tb\001c");
}

void TestAddressStore::textsFoundAndAddedUnchanged()
{
    QFETCH(QString, address);
    WorkFolder folder;
    QVERIFY(folder.createDatabase({QStringLiteral("http://x/"), QStringLiteral("axb")}));
    AddressStoreComponents store;
    QVERIFY(!FindAddress(store.ADOQ1, address));
    AddAddress(store.ADOQ1, address);
    QVERIFY(FindAddress(store.ADOQ1, address));
    QCOMPARE(ListAddresses(store.ADOQ, store.ADOQAddress),
             (QStringList{QStringLiteral("http://x/"), QStringLiteral("axb"), address}));
}

void TestAddressStore::equalityIsWholeText()
{
    WorkFolder folder;
    QVERIFY(folder.createDatabase({QStringLiteral("http://x/"), QStringLiteral("abc")}));
    AddressStoreComponents store;
    for (const QString &probe :
         {QStringLiteral("%"), QStringLiteral("a%"), QStringLiteral("a_c"),
          QStringLiteral("http://x"), QStringLiteral(" http://x/"), QStringLiteral("ABC")})
        QVERIFY2(!FindAddress(store.ADOQ1, probe), qPrintable(probe));
}

void TestAddressStore::longAddressStoredWhole()
{
    WorkFolder folder;
    QVERIFY(folder.createDatabase());
    AddressStoreComponents store;
    const QString address =
        QStringLiteral("http://long.example/") + QString(10000, QLatin1Char('x'));
    AddAddress(store.ADOQ1, address);
    QVERIFY(FindAddress(store.ADOQ1, address));
    QCOMPARE(ListAddresses(store.ADOQ, store.ADOQAddress), QStringList{address});
}

void TestAddressStore::rowAddedAfterListOpenedIsInNextList()
{
    WorkFolder folder;
    QVERIFY(folder.createDatabase({QStringLiteral("first")}));
    AddressStoreComponents store;
    QCOMPARE(ListAddresses(store.ADOQ, store.ADOQAddress), QStringList{QStringLiteral("first")});
    AddAddress(store.ADOQ1, QStringLiteral("mine"));
    QVERIFY(
        folder.execSql(QStringLiteral("INSERT INTO a (Address) VALUES ('another program''s')")));
    // The open list is a snapshot: it still holds one row until it runs again.
    QCOMPARE(store.ADOQ.recordCount(), 1);
    QCOMPARE(ListAddresses(store.ADOQ, store.ADOQAddress),
             (QStringList{QStringLiteral("first"), QStringLiteral("mine"),
                          QStringLiteral("another program's")}));
}

void TestAddressStore::handMadeTableWithOtherColumns()
{
    WorkFolder folder;
    QVERIFY(folder.write(QStringLiteral("db1.mdb"), QByteArray()));
    QVERIFY(folder.execSql(QStringLiteral(
        "CREATE TABLE a (Id INTEGER PRIMARY KEY, Added TEXT DEFAULT 'now', address TEXT)")));
    QVERIFY(folder.execSql(QStringLiteral("INSERT INTO a (address) VALUES ('by hand')")));
    AddressStoreComponents store;
    AddAddress(store.ADOQ1, QStringLiteral("by program"));
    QCOMPARE(ListAddresses(store.ADOQ, store.ADOQAddress),
             (QStringList{QStringLiteral("by hand"), QStringLiteral("by program")}));
}

void TestAddressStore::unusableDatabases_data()
{
    QTest::addColumn<QByteArray>("file"); // db1.mdb's bytes; null: no such file
    QTest::addColumn<QString>("schema");  // run on the file first, when given
    QTest::addColumn<QString>("message"); // part of the message opening gives
    QTest::newRow("missing file") << QByteArray() << QString()
                                  << "Файл базы адресов db1.mdb не найден в папке";
    QTest::newRow("random bytes") << notADatabase() << QString() << "file is not a database";
    QTest::newRow("empty file has no table") << QByteArray("") << QString() << "no such table: a";
    QTest::newRow("table without Address") << QByteArray("") << "CREATE TABLE a (Url TEXT)"
                                           << "ADOQ: в базе адресов нет поля 'Address'";
}

void TestAddressStore::unusableDatabases()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, schema);
    QFETCH(QString, message);
    WorkFolder folder;
    if (!file.isNull())
        QVERIFY(folder.write(QStringLiteral("db1.mdb"), file));
    if (!schema.isEmpty())
        QVERIFY(folder.execSql(schema));
    const QByteArray before = file.isNull() ? QByteArray() : folder.read(QStringLiteral("db1.mdb"));

    AddressStoreComponents store;
    const QString failure = failureOf([&] {
        store.ADOConnection1.open();
        store.ADOQ.openWithoutRows();
    });
    QVERIFY2(failure.contains(message), qPrintable(failure));
    QVERIFY(!failureOf([&] { ListAddresses(store.ADOQ, store.ADOQAddress); }).isEmpty());
    QVERIFY(!failureOf([&] { AddAddress(store.ADOQ1, QStringLiteral("x")); }).isEmpty());
    // Nothing is created, and nothing there is changed.
    QCOMPARE(QFile::exists(folder.file(QStringLiteral("db1.mdb"))), !file.isNull());
    if (!file.isNull())
        QCOMPARE(folder.read(QStringLiteral("db1.mdb")), before);
}

void TestAddressStore::fileAppearingLaterWorksWithoutRestart()
{
    WorkFolder folder;
    AddressStoreComponents store;
    QVERIFY(!failureOf([&] { store.ADOConnection1.open(); }).isEmpty());
    QVERIFY(!failureOf([&] { FindAddress(store.ADOQ1, QStringLiteral("x")); }).isEmpty());
    QVERIFY(!QFile::exists(folder.file(QStringLiteral("db1.mdb"))));
    QVERIFY(folder.createDatabase({QStringLiteral("now here")}));
    QVERIFY(FindAddress(store.ADOQ1, QStringLiteral("now here")));
    QCOMPARE(ListAddresses(store.ADOQ, store.ADOQAddress), QStringList{QStringLiteral("now here")});
}

// A table whose rows cannot be read would fail a full read; the start-up check must not read rows.
void TestAddressStore::startupCheckReadsNoRows()
{
    WorkFolder folder;
    QVERIFY(folder.createDatabase({QStringLiteral("a"), QStringLiteral("b")}));
    AddressStoreComponents store;
    store.ADOConnection1.open();
    store.ADOQ.openWithoutRows();
    QVERIFY(store.ADOQ.active());
    QCOMPARE(store.ADOQ.recordCount(), 0);
}

void TestAddressStore::twoProcessesAddingAtOnceLoseNothing()
{
    WorkFolder folder;
    QVERIFY(folder.createDatabase());
    constexpr int count = 1000;
    QProcess first;
    QProcess second;
    for (QProcess *process : {&first, &second}) {
        process->setWorkingDirectory(folder.path());
        process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    }
    first.start(QStringLiteral(ADDRESS_WRITER), {QStringLiteral("one"), QString::number(count)});
    second.start(QStringLiteral(ADDRESS_WRITER), {QStringLiteral("two"), QString::number(count)});
    QVERIFY(first.waitForFinished(240000));
    QVERIFY(second.waitForFinished(240000));
    QCOMPARE(first.exitCode(), 0);
    QCOMPARE(second.exitCode(), 0);

    AddressStoreComponents store;
    const QStringList rows = ListAddresses(store.ADOQ, store.ADOQAddress);
    QCOMPARE(rows.size(), 2 * count);
    QCOMPARE(QSet<QString>(rows.begin(), rows.end()).size(), 2 * count);
}

// Another program holds a write lock for longer than the store waits: a clear failure, nothing
// lost, and the next try after the lock is gone works.
void TestAddressStore::lockHeldLongerThanBusyTimeout()
{
    WorkFolder folder;
    QVERIFY(folder.createDatabase({QStringLiteral("kept")}));
    AddressStoreComponents store;
    QVERIFY(!FindAddress(store.ADOQ1, QStringLiteral("x")));
    {
        OtherCopyLock other(folder.file(QStringLiteral("db1.mdb")));
        QVERIFY(other.held());
        QVERIFY(other.exec(QStringLiteral("INSERT INTO a (Address) VALUES ('theirs')")));
        const QString failure = failureOf([&] { AddAddress(store.ADOQ1, QStringLiteral("mine")); });
        QVERIFY2(failure.contains(QStringLiteral("locked")), qPrintable(failure));
        QVERIFY(other.commit());
    }
    AddAddress(store.ADOQ1, QStringLiteral("mine"));
    QCOMPARE(
        ListAddresses(store.ADOQ, store.ADOQAddress),
        (QStringList{QStringLiteral("kept"), QStringLiteral("theirs"), QStringLiteral("mine")}));
}

// What "GO!" does when the lock outlasts the busy timeout: the address is kept and written once
// the other copy lets go, exactly once even if that copy stored it meanwhile.
void TestAddressStore::addressKeptWhileLockedIsWrittenOnceFree_data()
{
    QTest::addColumn<bool>("otherStoresItToo");
    QTest::newRow("only this copy has it") << false;
    QTest::newRow("the other copy stores it meanwhile") << true;
}

void TestAddressStore::addressKeptWhileLockedIsWrittenOnceFree()
{
    QFETCH(bool, otherStoresItToo);
    WorkFolder folder;
    QVERIFY(folder.createDatabase({QStringLiteral("kept")}));
    FilePending pending;
    QStringList stored;
    QStringList failed;
    connect(&pending, &PendingAddresses::stored, this, [&](const QString &a) { stored << a; });
    connect(&pending, &PendingAddresses::failed, this, [&](const QString &a) { failed << a; });
    AddressStoreComponents store;
    {
        OtherCopyLock other(folder.file(QStringLiteral("db1.mdb")));
        QVERIFY(other.held());
        try {
            AddAddress(store.ADOQ1, QStringLiteral("mine"));
            QFAIL("stored while another copy held the database");
        } catch (const StoreFailure &failure) {
            QVERIFY(failure.reason() == StoreFailure::Reason::Busy);
        }
        pending.keep(QStringLiteral("mine"));
        QVERIFY(!pending.idle());
        if (otherStoresItToo)
            QVERIFY(other.exec(QStringLiteral("INSERT INTO a (Address) VALUES ('mine')")));
        QVERIFY(other.commit());
    }
    QTRY_VERIFY_WITH_TIMEOUT(pending.idle() && !stored.isEmpty(), 120000);
    QCOMPARE(stored, QStringList{QStringLiteral("mine")});
    QCOMPARE(failed, QStringList());
    QCOMPARE(ListAddresses(store.ADOQ, store.ADOQAddress),
             (QStringList{QStringLiteral("kept"), QStringLiteral("mine")}));
}

void TestAddressStore::addressKeptTooLongIsReported()
{
    WorkFolder folder;
    QVERIFY(folder.createDatabase({QStringLiteral("kept")}));
    OtherCopyLock other(folder.file(QStringLiteral("db1.mdb")));
    QVERIFY(other.held());
    QString failure;
    {
        FilePending pending(std::chrono::milliseconds(1));
        connect(&pending, &PendingAddresses::stillWaiting, this,
                [&](const QString &, const QString &why) { failure = why; });
        pending.keep(QStringLiteral("mine"));
        QTRY_VERIFY_WITH_TIMEOUT(!failure.isEmpty(), 120000);
    }
    QVERIFY2(failure.contains(QStringLiteral("locked")), qPrintable(failure));
    QVERIFY(other.rollback());
    AddressStoreComponents store;
    QCOMPARE(ListAddresses(store.ADOQ, store.ADOQAddress), QStringList{QStringLiteral("kept")});
    // Reported, not given up: it waits on disk for the next start.
    QCOMPARE(AddressQueueFile(fileQueuePath()).read(), QStringList{QStringLiteral("mine")});
    QVERIFY(QFile::remove(fileQueuePath()));
}

// Closing the program while another process holds db1.mdb neither waits for the lock nor loses
// the address: it is on disk before the page opens, and the next start stores it, once.
void TestAddressStore::keptAddressOutlivesTheProgramAndIsStoredAtNextStart()
{
    WorkFolder folder;
    QVERIFY(folder.createDatabase({QStringLiteral("kept")}));
    const AddressQueueFile queue(fileQueuePath());
    {
        OtherCopyLock other(folder.file(QStringLiteral("db1.mdb")));
        QVERIFY(other.held());
        {
            FilePending pending;
            QVERIFY(pending.keep(QStringLiteral("mine")));
            QVERIFY(pending.keep(QStringLiteral("kept")));
            QCOMPARE(queue.read(), (QStringList{QStringLiteral("mine"), QStringLiteral("kept")}));
        } // gone while the lock is still held
        QCOMPARE(queue.read(), (QStringList{QStringLiteral("mine"), QStringLiteral("kept")}));
        QVERIFY(other.rollback());
    }
    QStringList stored;
    FilePending nextStart;
    connect(&nextStart, &PendingAddresses::stored, this, [&](const QString &a) { stored << a; });
    QTRY_COMPARE_WITH_TIMEOUT(stored.size(), 2, 120000);
    QTRY_VERIFY_WITH_TIMEOUT(nextStart.idle(), 120000);
    AddressStoreComponents store;
    QCOMPARE(ListAddresses(store.ADOQ, store.ADOQAddress),
             (QStringList{QStringLiteral("kept"), QStringLiteral("mine")}));
    QCOMPARE(queue.read(), QStringList());
    QVERIFY(!QFile::exists(queue.path()));
}

void TestAddressStore::queueKeepsAnyAddressLineByLine()
{
    QTemporaryDir dir;
    const AddressQueueFile queue(dir.filePath(QStringLiteral("q.queue")));
    const QStringList addresses = {QStringLiteral("http://a/?x=1%202"),
                                   QStringLiteral("two\nlines"), QStringLiteral("бук\tвы"),
                                   QStringLiteral("http://a/?x=1%202"), QString()};
    for (const QString &address : addresses)
        QVERIFY(queue.append(address));
    QCOMPARE(queue.read(), addresses);
    QVERIFY(queue.remove(QStringLiteral("http://a/?x=1%202")));
    QCOMPARE(queue.read(), addresses.mid(1));
    QVERIFY(!queue.remove(QStringLiteral("absent")));
    // A line cut short by a crash while it was written was never confirmed.
    QFile file(queue.path());
    QVERIFY(file.open(QIODevice::Append));
    file.write("half-writ");
    file.close();
    QCOMPARE(queue.read(), addresses.mid(1));
    {
        // A rewrite that does not fit leaves the queue as it was.
        FullDisk full(16);
        QVERIFY(full.set());
        QVERIFY(!queue.remove(QStringLiteral("бук\tвы")));
    }
    QCOMPARE(queue.read(), addresses.mid(1));
    // Appending never joins the cut line to the next.
    QVERIFY(queue.append(QStringLiteral("next")));
    QCOMPARE(queue.read(), addresses.mid(1) + QStringList{QStringLiteral("next")});
}

// The server's queue lies in the user's data folder, in a folder of its own that only the user may
// read, whether it is made now or an earlier version left it readable by all.
void TestAddressStore::serverQueueFolderIsTheUsersAlone()
{
    QTemporaryDir data;
    const QByteArray before = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", QFile::encodeName(data.path()));
    const auto restore = qScopeGuard([&] { qputenv("XDG_DATA_HOME", before); });
    const AddressQueueFile queue(AddressQueueFile::forServer());
    const QByteArray folder = QFile::encodeName(QFileInfo(queue.path()).absolutePath());
    for (const bool leftOpen : {false, true}) {
        if (leftOpen)
            QCOMPARE(::chmod(folder.constData(), 0755), 0);
        QVERIFY(queue.append(QStringLiteral("http://a/")));
        struct stat made;
        QCOMPARE(::stat(folder.constData(), &made), 0);
        QCOMPARE(made.st_mode & 0777, 0700u);
    }
}

// Another process holds db1.mdb while the address is confirmed; the program closes; the working
// folder is renamed; started from there, the program stores the address.
void TestAddressStore::keptAddressFollowsItsRenamedFolder()
{
    WorkFolder folder;
    QVERIFY(folder.createDatabase({QStringLiteral("kept")}));
    {
        OtherCopyLock other(folder.file(QStringLiteral("db1.mdb")));
        QVERIFY(other.held());
        FilePending pending;
        QVERIFY(pending.keep(QStringLiteral("mine")));
    }
    const QString renamed = folder.path() + QStringLiteral("-renamed");
    QVERIFY(QDir().rename(folder.path(), renamed));
    // Put back for the folder's own clean-up, whatever the checks below say.
    const auto putBack = qScopeGuard([&] {
        QDir::setCurrent(QDir::tempPath());
        QDir().rename(renamed, folder.path());
        QDir::setCurrent(folder.path());
    });
    QVERIFY(QDir::setCurrent(renamed));
    FilePending nextStart;
    QTRY_VERIFY_WITH_TIMEOUT(nextStart.idle(), 120000);
    AddressStoreComponents store;
    QCOMPARE(ListAddresses(store.ADOQ, store.ADOQAddress),
             (QStringList{QStringLiteral("kept"), QStringLiteral("mine")}));
    QVERIFY(!QFile::exists(fileQueuePath()));
}

// Earlier versions kept the queue in the user's data folder, named after db1.mdb's path.
void TestAddressStore::queueOfAnEarlierVersionIsTakenOver()
{
    WorkFolder folder;
    QVERIFY(folder.createDatabase({QStringLiteral("kept")}));
    const AddressQueueFile former(AddressQueueFile::formerPathFor(AdoConnection::dataSourcePath()));
    QVERIFY(former.append(QStringList{QStringLiteral("left1"), QStringLiteral("left2")}));
    FilePending pending;
    QTRY_VERIFY_WITH_TIMEOUT(pending.idle(), 120000);
    AddressStoreComponents store;
    QCOMPARE(
        ListAddresses(store.ADOQ, store.ADOQAddress),
        (QStringList{QStringLiteral("kept"), QStringLiteral("left1"), QStringLiteral("left2")}));
    QVERIFY(!QFile::exists(former.path()));
}

// Confirmed while db1.mdb is held, with a disk that fills up and frees again: no address is lost,
// none is said to be on disk when it is not, and no half-written line is joined to the next.
void TestAddressStore::fullDiskNeitherLosesNorSplicesAddresses()
{
    WorkFolder folder;
    QVERIFY(folder.createDatabase());
    const AddressQueueFile queue(fileQueuePath());
    const QStringList confirmed = {
        QStringLiteral("http://x/one?") + QString(3000, QLatin1Char('a')),
        QStringLiteral("http://x/two?") + QString(2000, QLatin1Char('b')),
        QStringLiteral("http://x/three"), QStringLiteral("http://x/four")};
    {
        OtherCopyLock other(folder.file(QStringLiteral("db1.mdb")));
        QVERIFY(other.held());
        FilePending pending;
        QSignalSpy onlyInMemory(&pending, &PendingAddresses::onlyInMemory);
        QVERIFY(pending.keep(confirmed[0]));
        const qint64 sizeBefore = QFileInfo(queue.path()).size();
        {
            // Room for half of the next address.
            FullDisk full(sizeBefore + 1000);
            QVERIFY(full.set());
            QVERIFY(!pending.keep(confirmed[1]));
            QVERIFY(!pending.keep(confirmed[2]));
        }
        QCOMPARE(QFileInfo(queue.path()).size(), sizeBefore);
        QCOMPARE(queue.read(), confirmed.mid(0, 1));
        QCOMPARE(onlyInMemory.size(), 1); // said once, naming the address and the disk's words
        QVERIFY2(onlyInMemory.first().at(1).toString().contains(QStringLiteral("large")),
                 qPrintable(onlyInMemory.first().at(1).toString()));
        // Room again: those kept in memory go to disk with the next one.
        QVERIFY(pending.keep(confirmed[3]));
        QCOMPARE(queue.read(), confirmed);
        QVERIFY(other.rollback());
        QTRY_VERIFY_WITH_TIMEOUT(pending.idle(), 120000);
    }
    AddressStoreComponents store;
    QCOMPARE(ListAddresses(store.ADOQ, store.ADOQAddress), confirmed);
    QVERIFY(!QFile::exists(queue.path()));
}

// The disk full while two addresses are confirmed: once it has room they are on disk without a
// third; going while it is full again tells how many would be lost.
void TestAddressStore::addressesInMemoryReachTheDiskOnceItHasRoom()
{
    WorkFolder folder;
    QVERIFY(folder.createDatabase());
    const AddressQueueFile queue(fileQueuePath());
    OtherCopyLock other(folder.file(QStringLiteral("db1.mdb")));
    QVERIFY(other.held());
    FilePending pending;
    const QStringList confirmed = {QStringLiteral("http://x/one"), QStringLiteral("http://x/two")};
    {
        FullDisk full(0);
        QVERIFY(full.set());
        for (const QString &address : confirmed)
            QVERIFY(!pending.keep(address));
    }
    QCOMPARE(queue.read(), QStringList());
    QTRY_COMPARE_WITH_TIMEOUT(queue.read(), confirmed, 60000);
    {
        FullDisk full(QFileInfo(queue.path()).size());
        QVERIFY(full.set());
        QVERIFY(!pending.keep(QStringLiteral("http://x/three")));
        QCOMPARE(pending.keepBeforeGoing(), 1);
    }
    QCOMPARE(pending.keepBeforeGoing(), 0);
    QCOMPARE(queue.read(), confirmed + QStringList{QStringLiteral("http://x/three")});
}

// A working folder renamed by a test is put back for its own clean-up, whatever the checks say.
static auto putBackAtTheEnd(const QString &path, const QString &renamed)
{
    return qScopeGuard([path, renamed] {
        QDir::setCurrent(QDir::tempPath());
        QDir().rename(renamed, path);
        QDir::setCurrent(path);
    });
}

// The working folder renamed while another process holds db1.mdb: what is confirmed after goes to
// the queue in the folder under its new name, and is stored from there.
void TestAddressStore::keptAddressFollowsItsFolderRenamedWhileRunning()
{
    WorkFolder folder;
    QVERIFY(folder.createDatabase({QStringLiteral("kept")}));
    const QString renamed = folder.path() + QStringLiteral("-renamed");
    const auto putBack = putBackAtTheEnd(folder.path(), renamed);
    {
        OtherCopyLock other(folder.file(QStringLiteral("db1.mdb")));
        QVERIFY(other.held());
        FilePending pending;
        QVERIFY(pending.keep(QStringLiteral("before")));
        QVERIFY(QDir().rename(folder.path(), renamed));
        QVERIFY(pending.keep(QStringLiteral("after")));
        QCOMPARE(AddressQueueFile(QDir(renamed).filePath(QStringLiteral(".db1.mdb.queue"))).read(),
                 (QStringList{QStringLiteral("before"), QStringLiteral("after")}));
    }
    QVERIFY(!QDir(folder.path()).exists());
    QVERIFY(QDir::setCurrent(renamed));
    FilePending nextStart;
    QTRY_VERIFY_WITH_TIMEOUT(nextStart.idle(), 120000);
    AddressStoreComponents store;
    QCOMPARE(
        ListAddresses(store.ADOQ, store.ADOQAddress),
        (QStringList{QStringLiteral("kept"), QStringLiteral("before"), QStringLiteral("after")}));
}

// The working folder renamed while the store has db1.mdb open: what is added after goes into the
// folder's db1.mdb under its new name, at once, not into a queue left for the next start.
void TestAddressStore::storeFollowsItsFolderRenamedWhileRunning()
{
    WorkFolder folder;
    QVERIFY(folder.createDatabase({QStringLiteral("kept")}));
    const QString renamed = folder.path() + QStringLiteral("-renamed");
    const auto putBack = putBackAtTheEnd(folder.path(), renamed);
    {
        AddressStoreComponents store(AdoConnection::windowBusyTimeoutMs);
        AddAddress(store.ADOQ1, QStringLiteral("before"));
        QVERIFY(QDir().rename(folder.path(), renamed));
        QVERIFY(!FindAddress(store.ADOQ1, QStringLiteral("after")));
        QVERIFY_THROWS_NO_EXCEPTION(AddAddress(store.ADOQ1, QStringLiteral("after")));
        QVERIFY(FindAddress(store.ADOQ1, QStringLiteral("after")));
        QCOMPARE(ListAddresses(store.ADOQ, store.ADOQAddress),
                 (QStringList{QStringLiteral("kept"), QStringLiteral("before"),
                              QStringLiteral("after")}));
    }
    QVERIFY(!QDir(folder.path()).exists());
    QVERIFY(QFileInfo(QDir(renamed).filePath(QStringLiteral("db1.mdb"))).isFile());
    AddressStoreComponents afterwards;
    QCOMPARE(
        ListAddresses(afterwards.ADOQ, afterwards.ADOQAddress),
        (QStringList{QStringLiteral("kept"), QStringLiteral("before"), QStringLiteral("after")}));
}

// The user's data folder is a file server's, and its mount is taken away lazily while the program
// runs: no folder is made in the bare mount point, and what is confirmed goes where the queue was.
void TestAddressStore::noQueueWhereTheDataFoldersMountWentAway()
{
    QTemporaryDir data;
    const QByteArray before = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", QFile::encodeName(data.path()));
    const auto restore = qScopeGuard([&] { qputenv("XDG_DATA_HOME", before); });
    FuseMount mount;
    if (const QString unavailable = mount.over(data.path()); !unavailable.isEmpty())
        QSKIP(qPrintable(QStringLiteral("no FUSE mount here: ") + unavailable));
    const AddressQueueFile queue(AddressQueueFile::forServer(), QStringLiteral("host=x"));
    QVERIFY(queue.append(QStringLiteral("http://first/")));
    QCOMPARE(mount.detach(), QString());
    QVERIFY(!QFileInfo::exists(AddressQueueFile::forServer()));
    QString why;
    const bool kept = queue.append(QStringLiteral("http://second/"), &why);
    QCOMPARE(QDir(data.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden),
             QStringList());
    QVERIFY2(kept, qPrintable(why));
    QCOMPARE(queue.read(),
             (QStringList{QStringLiteral("http://first/"), QStringLiteral("http://second/")}));
}

void TestAddressStore::queueNeverFollowsALink_data()
{
    QTest::addColumn<QString>("link"); // what is a link, below the data folder
    QTest::newRow("the queue") << QStringLiteral("zolanik/pending-addresses/server.queue");
    QTest::newRow("its folder") << QStringLiteral("zolanik/pending-addresses");
}

// A link where the server's queue or its folder belongs: neither the file nor the folder it names
// is written or has its rights changed.
void TestAddressStore::queueNeverFollowsALink()
{
    QFETCH(QString, link);
    QTemporaryDir data;
    const QByteArray before = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", QFile::encodeName(data.path()));
    const auto restore = qScopeGuard([&] { qputenv("XDG_DATA_HOME", before); });
    QTemporaryDir elsewhere;
    const QString named = QFileInfo(link).fileName() == QLatin1String("server.queue")
                              ? elsewhere.filePath(QStringLiteral("mine.txt"))
                              : elsewhere.path();
    if (named != elsewhere.path()) {
        QFile file(named);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("mine\n");
    }
    QCOMPARE(::chmod(QFile::encodeName(named).constData(), 0755), 0);
    const QString at = QDir(data.path()).filePath(link);
    QVERIFY(QDir().mkpath(QFileInfo(at).absolutePath()));
    QVERIFY(QFile::link(named, at));
    const AddressQueueFile queue(AddressQueueFile::forServer());
    QVERIFY(!queue.append(QStringLiteral("http://a/")));
    QVERIFY(!queue.problem().isEmpty() || link.endsWith(QLatin1String("pending-addresses")));
    struct stat status;
    QCOMPARE(::stat(QFile::encodeName(named).constData(), &status), 0);
    QCOMPARE(status.st_mode & 0777, 0755u);
    if (named == elsewhere.path())
        QCOMPARE(QDir(named).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden),
                 QStringList());
    else
        QCOMPARE(readAll(named), QByteArray("mine\n"));
}

// Lines written by another hand: the CR of a CR LF line, blanks around an address, a text longer
// than any address. Stored as "GO!" would have kept them: the first two cleaned, the last refused.
void TestAddressStore::queueLinesAreCleanedAsGoCleansAnAddress()
{
    WorkFolder folder;
    QVERIFY(folder.createDatabase());
    const QString tooLong =
        QStringLiteral("http://long/") + QString(10 * 1024 * 1024, QLatin1Char('y'));
    QVERIFY(folder.write(QStringLiteral(".db1.mdb.queue"), "http://crlf.example/\r\n" +
                                                               tooLong.toUtf8() +
                                                               "\n  http://blanks.example/ \n"));
    FilePending pending;
    QSignalSpy failed(&pending, &PendingAddresses::failed);
    QTRY_VERIFY_WITH_TIMEOUT(pending.idle(), 120000);
    QTRY_COMPARE_WITH_TIMEOUT(failed.size(), 1, 60000);
    QVERIFY(failed.first().at(0).toString().size() < 10000);
    AddressStoreComponents store;
    QCOMPARE(ListAddresses(store.ADOQ, store.ADOQAddress),
             (QStringList{QStringLiteral("http://crlf.example/"),
                          QStringLiteral("http://blanks.example/")}));
    QVERIFY(!QFile::exists(fileQueuePath()));
}

// Another copy hung while holding the queue's lock: keeping an address neither waits for it nor
// loses the address, which is stored all the same.
void TestAddressStore::hungCopyHoldingTheQueueNeverHoldsTheCaller()
{
    WorkFolder folder;
    QVERIFY(folder.createDatabase());
    FilePending pending;
    QSignalSpy onlyInMemory(&pending, &PendingAddresses::onlyInMemory);
    {
        FolderLock hung(folder.path());
        QVERIFY(hung.tryLock(0));
        QElapsedTimer keeping;
        keeping.start();
        QVERIFY(!pending.keep(QStringLiteral("mine")));
        // Generous: waiting for the hung copy would wait for ever.
        QVERIFY2(keeping.elapsed() < 5000, qPrintable(QString::number(keeping.elapsed())));
        QCOMPARE(onlyInMemory.size(), 1);
        // Says which folder another copy holds.
        QVERIFY2(onlyInMemory.first().at(1).toString().contains(folder.path()),
                 qPrintable(onlyInMemory.first().at(1).toString()));
    }
    QTRY_VERIFY_WITH_TIMEOUT(pending.idle(), 120000);
    AddressStoreComponents store;
    QCOMPARE(ListAddresses(store.ADOQ, store.ADOQAddress), QStringList{QStringLiteral("mine")});
}

// The system no longer gives the path of a deleted working folder; the message still names it.
void TestAddressStore::workingFolderDeletedWhileRunning()
{
    WorkFolder folder;
    QVERIFY(folder.createDatabase({QStringLiteral("old")}));
    AddressStoreComponents store;
    QVERIFY(FindAddress(store.ADOQ1, QStringLiteral("old")));
    QVERIFY(QDir(folder.path()).removeRecursively());
    const QString failure = failureOf([&] { AddAddress(store.ADOQ1, QStringLiteral("lost?")); });
    QVERIFY2(failure.contains(QStringLiteral("db1.mdb")) && failure.contains(folder.path()),
             qPrintable(failure));
    QVERIFY(QDir().mkpath(folder.path())); // for the folder's own clean-up
}

void TestAddressStore::fileDeletedWhileRunning()
{
    WorkFolder folder;
    QVERIFY(folder.createDatabase({QStringLiteral("old")}));
    AddressStoreComponents store;
    QVERIFY(FindAddress(store.ADOQ1, QStringLiteral("old")));
    QVERIFY(QFile::remove(folder.file(QStringLiteral("db1.mdb"))));
    // Writing on into the deleted file would lose the row: the store must notice.
    QVERIFY(!failureOf([&] { AddAddress(store.ADOQ1, QStringLiteral("lost?")); }).isEmpty());
    QVERIFY(!QFile::exists(folder.file(QStringLiteral("db1.mdb"))));
    QVERIFY(folder.createDatabase({QStringLiteral("new file")}));
    AddAddress(store.ADOQ1, QStringLiteral("after"));
    QCOMPARE(ListAddresses(store.ADOQ, store.ADOQAddress),
             (QStringList{QStringLiteral("new file"), QStringLiteral("after")}));
}

void TestAddressStore::fileReplacedByGarbageWhileRunning()
{
    WorkFolder folder;
    QVERIFY(folder.createDatabase({QStringLiteral("old")}));
    AddressStoreComponents store;
    QCOMPARE(ListAddresses(store.ADOQ, store.ADOQAddress), QStringList{QStringLiteral("old")});
    const QByteArray good = folder.read(QStringLiteral("db1.mdb"));
    QVERIFY(folder.write(QStringLiteral("db1.mdb"), QByteArray(good.size(), '\x42')));
    QVERIFY(!failureOf([&] { ListAddresses(store.ADOQ, store.ADOQAddress); }).isEmpty());
    QVERIFY(!failureOf([&] { AddAddress(store.ADOQ1, QStringLiteral("x")); }).isEmpty());
    QCOMPARE(folder.read(QStringLiteral("db1.mdb")), QByteArray(good.size(), '\x42'));
    QVERIFY(folder.write(QStringLiteral("db1.mdb"), good)); // put back in place, same file
    AddAddress(store.ADOQ1, QStringLiteral("back"));
    QCOMPARE(ListAddresses(store.ADOQ, store.ADOQAddress),
             (QStringList{QStringLiteral("old"), QStringLiteral("back")}));
}

void TestAddressStore::fileMadeReadOnlyWhileRunning()
{
    WorkFolder folder;
    QVERIFY(folder.createDatabase({QStringLiteral("old")}));
    AddressStoreComponents store;
    QVERIFY(!FindAddress(store.ADOQ1, QStringLiteral("new")));
    const QString path = folder.file(QStringLiteral("db1.mdb"));
    QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup));
    QVERIFY(FindAddress(store.ADOQ1, QStringLiteral("old")));
    const QString failure = failureOf([&] { AddAddress(store.ADOQ1, QStringLiteral("new")); });
    QVERIFY2(failure.contains(QStringLiteral("readonly")), qPrintable(failure));
    QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner));
    AddAddress(store.ADOQ1, QStringLiteral("new"));
    QCOMPARE(ListAddresses(store.ADOQ, store.ADOQAddress),
             (QStringList{QStringLiteral("old"), QStringLiteral("new")}));
}

QTEST_GUILESS_MAIN(TestAddressStore)
#include "tst_addressstore.moc"
