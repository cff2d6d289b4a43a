#include "addressbox/dropdowncombobox.h"
#include "addresshistory/addresshistory.h"
#include "core/folderlock.h"
#include "core/networkfilesystem.h"
#include "core/pathprobe.h"
#include "history/pendingaddresses.h"
#include "localstore/addressstore.h"
#include "localstore/adoquery.h"
#include "settings/inifile.h"
#include "tests/guisupport/dialogdriver.h"
#include "tests/guisupport/formfixture.h"
#include "tests/support/eventloopgaps.h"
#include "tests/support/fusemount.h"
#include "ui/unit1.h"
#include "ui/unit2.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <future>
#include <memory>
#include <thread>

namespace {

// The window in a working folder on a FUSE mount, db1.mdb holding one address.
struct MountedDesk
{
    explicit MountedDesk(const QByteArray &settings)
        : fixture(settings, QStringList{QStringLiteral("known")}, {}, {},
                  [this](const WorkFolder &folder) {
                      unavailable = mount.over(folder.path());
                      return true;
                  })
    {
    }

    FuseMount mount;
    // Why there is no mount; empty when there is one.
    QString unavailable;
    FormFixture fixture;
};

// What the panes were asked by "GO!" with the address typed.
QStringList paneCallsOfGo(FormFixture &fixture, const QString &address)
{
    fixture.takePaneLog();
    Form1->ComboBox1->lineEdit()->setText(address);
    QTest::mouseClick(Form1->BGo, Qt::LeftButton);
    return fixture.takePaneLog();
}

} // namespace

class TestNetworkFolder : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void fileSystemsByMagicNumber_data();
    void fileSystemsByMagicNumber();
    void databaseInANetworkFolderIsWarnedOfOnceAndWorksOn();
    void folderLockHoldsInANetworkFolder();
    void localFolderGetsNoLockFile();
    void nothingIsWrittenWhereTheWorkingFolderWas();
    void aFolderThatDoesNotAnswerNeverHoldsTheWindow();
    void aSilentPathHoldsNoOtherLook();
    void aLinkToADatabaseInANetworkFolderIsWarnedOf();
};

void TestNetworkFolder::fileSystemsByMagicNumber_data()
{
    QTest::addColumn<qlonglong>("magic");
    QTest::addColumn<QString>("named");
    QTest::newRow("NFS") << 0x6969LL << "NFS";
    QTest::newRow("SMB") << 0x517bLL << "SMB";
    QTest::newRow("CIFS") << 0xff534d42LL << "CIFS";
    QTest::newRow("SMB2") << 0xfe534d42LL << "SMB2";
    QTest::newRow("FUSE") << 0x65735546LL << "FUSE";
    QTest::newRow("9P") << 0x01021997LL << "9P";
    QTest::newRow("Ceph") << 0x00c36400LL << "Ceph";
    QTest::newRow("AFS") << 0x6b414653LL << "AFS";
    // statfs may hand a 32-bit magic number back sign-extended.
    QTest::newRow("CIFS sign-extended") << qlonglong(qint32(0xff534d42)) << "CIFS";
    // Local file systems give an empty name. The match must be exact: tmpfs (0x01021994) and 9P
    // (0x01021997) differ in the last digit alone.
    QTest::newRow("ext4") << 0xef53LL << "";
    QTest::newRow("tmpfs") << 0x01021994LL << "";
    QTest::newRow("overlay") << 0x794c7630LL << "";
    QTest::newRow("btrfs") << 0x9123683eLL << "";
    QTest::newRow("xfs") << 0x58465342LL << "";
}

void TestNetworkFolder::fileSystemsByMagicNumber()
{
    QFETCH(qlonglong, magic);
    QFETCH(QString, named);
    // The sign-extended row arrives here as -11317950 and must get the same name as 0xff534d42.
    QCOMPARE(networkFileSystemNamed(long(magic)), named);
}

// The working folder on a FUSE mount, as a share mounted through one: the program says so once,
// at start, and works on with db1.mdb and ai.ini there.
void TestNetworkFolder::databaseInANetworkFolderIsWarnedOfOnceAndWorksOn()
{
    MountedDesk desk("[Today]\nB1=http://one.example/\n");
    FormFixture &fixture = desk.fixture;
    if (!desk.unavailable.isEmpty())
        QSKIP(qPrintable(QStringLiteral("no FUSE mount here: ") + desk.unavailable));
    QCOMPARE(networkFileSystemOf(QDir::currentPath()), QStringLiteral("FUSE"));
    QCOMPARE(fixture.boxes.messages.size(), 1);
    const QString warning = fixture.boxes.messages.first();
    for (const char *said : {"db1.mdb", "FUSE", "[Database]", "Server"})
        QVERIFY2(warning.contains(QLatin1String(said)), qPrintable(warning));

    QVERIFY(fixture.showMainWindow());
    Form1->ComboBox1->lineEdit()->setText(QStringLiteral("http://added.example/"));
    QTest::mouseClick(Form1->BGo, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(Form1->History->idle(), 60000);
    AddressStoreComponents store;
    QCOMPARE(ListAddresses(store.ADOQ, store.ADOQAddress),
             (QStringList{QStringLiteral("known"), QStringLiteral("http://added.example/")}));
    MainIni->writeString("Today", "B2", "http://two.example/");
    QCOMPARE(MainIni->readText("Today", "B2"), QStringLiteral("http://two.example/"));
    // Said at start only.
    QCOMPARE(fixture.boxes.messages.size(), 1);
}

void TestNetworkFolder::folderLockHoldsInANetworkFolder()
{
    // Declared before the mount, so the mount goes first at the end and the folder can then be
    // removed.
    QTemporaryDir folder;
    FuseMount mount;
    if (const QString unavailable = mount.over(folder.path()); !unavailable.isEmpty())
        QSKIP(qPrintable(QStringLiteral("no FUSE mount here: ") + unavailable));
    // Held by pointer so that the lock can be given up in the middle of the test by destroying it.
    auto first = std::make_unique<FolderLock>(folder.path());
    QVERIFY(first->tryLock(1000));
    // On a file opened for writing, as a lock on NFS must be.
    QVERIFY(QFile::exists(QDir(folder.path()).filePath(QLatin1String(FolderLock::lockFileName))));
    FolderLock second(folder.path());
    QVERIFY(!second.tryLock(200));
    first.reset();
    QVERIFY(second.tryLock(1000));
}

void TestNetworkFolder::localFolderGetsNoLockFile()
{
    QTemporaryDir folder;
    FolderLock first(folder.path());
    QVERIFY(first.tryLock(1000));
    // Both holders live in one process. A lock counted per process, as classic POSIX record locks
    // are, would let the second one in.
    FolderLock second(folder.path());
    QVERIFY(!second.tryLock(200));
    // Listed while the lock is still held, hidden entries included, so a lock file with a leading
    // dot would show up too.
    QCOMPARE(QDir(folder.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden),
             QStringList());
}

// The working folder's mount is taken away while the program runs: its path names the bare mount
// point. Nothing is written there (a file left there would hide under the mount once it is back);
// the bookmark's edit is refused saying why, and the address confirmed is not lost.
void TestNetworkFolder::nothingIsWrittenWhereTheWorkingFolderWas()
{
    const QByteArray settings = "[Today]\nB1=http://one.example/\n";
    MountedDesk desk(settings);
    FuseMount &mount = desk.mount;
    FormFixture &fixture = desk.fixture;
    if (!desk.unavailable.isEmpty())
        QSKIP(qPrintable(QStringLiteral("no FUSE mount here: ") + desk.unavailable));
    QVERIFY(fixture.showMainWindow());
    const QString folder = QDir::currentPath();
    QCOMPARE(mount.detach(), QString());
    fixture.boxes.messages.clear();

    QTest::mouseClick(Form1->Button4, Qt::LeftButton);
    QStringList saidWhileOpen;
    whenEditorShown([&] {
        Form2->Edit1->setText(QStringLiteral("http://edited.example/"));
        QTest::mouseClick(Form2->Button1, Qt::LeftButton);
        saidWhileOpen = fixture.boxes.messages;
        Form2->close();
    });
    QTest::mouseClick(Form1->B3, Qt::LeftButton);
    QCOMPARE(saidWhileOpen.size(), 1);
    QVERIFY2(saidWhileOpen.first().contains(folder) &&
                 saidWhileOpen.first().contains(QStringLiteral("не та")),
             qPrintable(saidWhileOpen.first()));

    // The address waits, said once, as for a database another copy holds.
    QCOMPARE(paneCallsOfGo(fixture, QStringLiteral("http://after.example/")),
             FakePane::expectedOpen(QStringLiteral("Browser66"),
                                    QStringLiteral("http://after.example/")));
    QTRY_COMPARE_WITH_TIMEOUT(fixture.boxes.messages.size(), 2, 60000);
    const QString said = fixture.boxes.messages.last();
    QVERIFY2(said.contains(folder) && said.contains(QStringLiteral("не та")) &&
                 said.contains(QStringLiteral("http://after.example/")),
             qPrintable(said));
    QVERIFY(!Form1->History->idle());
    for (const char *name : {"ai.ini", "db1.mdb", "db1.mdb-journal"})
        QVERIFY2(!QFileInfo::exists(QDir(folder).filePath(QLatin1String(name))), name);
    QFile kept(QDir(mount.source()).filePath(QStringLiteral("ai.ini")));
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), settings);
}

// The working folder's file server stops answering for a while (rebooting, overloaded): every look
// at the folder waits. A bookmark, its editor, "GO!" and the drop-down never hold the window for
// long, each says
// the folder does not answer, and the address confirmed meanwhile is stored once it answers.
void TestNetworkFolder::aFolderThatDoesNotAnswerNeverHoldsTheWindow()
{
    MountedDesk desk("[Today]\nB1=http://one.example/\nB2=http://two.example/\n");
    FuseMount &mount = desk.mount;
    FormFixture &fixture = desk.fixture;
    if (!desk.unavailable.isEmpty())
        QSKIP(qPrintable(QStringLiteral("no FUSE mount here: ") + desk.unavailable));
    QVERIFY(fixture.showMainWindow());
    fixture.boxes.messages.clear();
    fixture.takePaneLog();
    QVERIFY(mount.pause());
    // Should the window wait on the folder after all, the folder answers again in a minute and the
    // test fails instead of hanging.
    std::promise<void> done;
    std::thread watchdog([&mount, ended = done.get_future()] {
        if (ended.wait_for(std::chrono::seconds(60)) == std::future_status::timeout)
            mount.resume();
    });
    const auto join = qScopeGuard([&] {
        done.set_value();
        watchdog.join();
    });
    EventLoopGaps gaps;

    QTest::mouseClick(Form1->Button1, Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(fixture.boxes.messages.size(), 1, 60000);
    QVERIFY2(fixture.boxes.messages.last().contains(QStringLiteral("не отвечает")),
             qPrintable(fixture.boxes.messages.last()));

    bool editorShown = false;
    whenEditorShown([&] {
        editorShown = true;
        Form2->close();
    });
    QTest::mouseClick(Form1->B2, Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(fixture.boxes.messages.size(), 2, 60000);
    QVERIFY2(fixture.boxes.messages.last().contains(QStringLiteral("не прочитан")) &&
                 fixture.boxes.messages.last().contains(QStringLiteral("не отвечает")),
             qPrintable(fixture.boxes.messages.last()));
    QVERIFY(!editorShown);

    QCOMPARE(paneCallsOfGo(fixture, QStringLiteral("http://while-silent.example/")),
             FakePane::expectedOpen(QStringLiteral("Browser66"),
                                    QStringLiteral("http://while-silent.example/")));
    QTRY_COMPARE_WITH_TIMEOUT(fixture.boxes.messages.size(), 3, 60000);
    QVERIFY2(fixture.boxes.messages.last().contains(QStringLiteral("while-silent")),
             qPrintable(fixture.boxes.messages.last()));
    Form1->ComboBox1->showPopup();
    Form1->ComboBox1->hidePopup();
    QTRY_COMPARE_WITH_TIMEOUT(fixture.boxes.messages.size(), 4, 60000);
    QVERIFY2(fixture.boxes.messages.last().contains(QStringLiteral("список адресов")),
             qPrintable(fixture.boxes.messages.last()));
    // Generous: a window that waited on the folder would wait until the watchdog's minute.
    QVERIFY2(gaps.longestMs() < 10000, qPrintable(QString::number(gaps.longestMs())));
    // Closed now, the address would be lost with the program: said, never dropped unsaid.
    Form1->History->going();
    QTRY_COMPARE_WITH_TIMEOUT(fixture.boxes.messages.size(), 5, 60000);
    QVERIFY2(fixture.boxes.messages.last().contains(QStringLiteral("адресов: 1")),
             qPrintable(fixture.boxes.messages.last()));

    QVERIFY(mount.resume());
    QTRY_VERIFY_WITH_TIMEOUT(
        [] {
            AddressStoreComponents store;
            return ListAddresses(store.ADOQ, store.ADOQAddress)
                .contains(QStringLiteral("http://while-silent.example/"));
        }(),
        60000);
    QTRY_VERIFY_WITH_TIMEOUT(Form1->History->idle(), 60000);
    QCOMPARE(fixture.boxes.messages.size(), 5);
}

// Looks at a share whose server stopped answering never hold looks at other paths, however many
// are waiting, nor the next look at the share once its server answers again.
void TestNetworkFolder::aSilentPathHoldsNoOtherLook()
{
    QTemporaryDir share;
    QTemporaryDir local;
    FuseMount mount;
    if (const QString unavailable = mount.over(share.path()); !unavailable.isEmpty())
        QSKIP(qPrintable(QStringLiteral("no FUSE mount here: ") + unavailable));
    const QDir silent(share.path());
    QVERIFY(pathAnswers(silent.filePath(QStringLiteral("before")), 60000));
    QVERIFY(mount.pause());
    for (const char *name : {"first", "second", "third"}) {
        // A silent path is said not to answer within its time, ...
        QVERIFY2(!pathAnswers(silent.filePath(QLatin1String(name)), 100), name);
        // ... and asked again, is answered at once the same way.
        QVERIFY2(!pathAnswers(silent.filePath(QLatin1String(name)), 100), name);
        // Each path that answers is answered while they wait.
        QVERIFY2(pathAnswers(local.filePath(QLatin1String(name)), 60000), name);
        QVERIFY2(pathAnswers(local.path(), 60000), name);
    }
    QVERIFY(mount.resume());
    QTRY_VERIFY_WITH_TIMEOUT(pathAnswers(silent.filePath(QStringLiteral("first")), 1000), 60000);
    QVERIFY(pathAnswers(silent.filePath(QStringLiteral("fourth")), 60000));
    QVERIFY(pathAnswers(local.path(), 60000));
}

// db1.mdb in the working folder is a link to a file in a network folder: the file's folder is the
// one whose locks are unreliable.
void TestNetworkFolder::aLinkToADatabaseInANetworkFolderIsWarnedOf()
{
    QTemporaryDir share;
    FuseMount mount;
    QString unavailable;
    const QString target = QDir(share.path()).filePath(QStringLiteral("db1.mdb"));
    FormFixture fixture("[Today]\nB1=http://one.example/\n", QStringList{QStringLiteral("known")},
                        {}, {}, [&](const WorkFolder &folder) {
                            const QString link = folder.file(QStringLiteral("db1.mdb"));
                            if (!QFile::rename(link, target))
                                return false;
                            unavailable = mount.over(share.path());
                            return QFile::link(target, link);
                        });
    if (!unavailable.isEmpty())
        QSKIP(qPrintable(QStringLiteral("no FUSE mount here: ") + unavailable));
    QVERIFY(fixture.showMainWindow());
    QCOMPARE(fixture.boxes.messages.size(), 1);
    const QString warning = fixture.boxes.messages.first();
    QVERIFY2(warning.contains(QLatin1String("FUSE")) && warning.contains(target),
             qPrintable(warning));
}

QTEST_MAIN(TestNetworkFolder)
#include "tst_networkfolder.moc"
