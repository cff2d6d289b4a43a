/*
 * Checks IniFile against real files on a real file system: what it reads, which bytes a write
 * changes, and what is left when a write is refused or cut short. Each test plants raw bytes under
 * the name ai.ini, goes through one or more IniFile objects, then compares the file's raw bytes or
 * the values read back. The state shared by the test functions is the work folder, which is made
 * anew before each run of a test and dropped after it. Two tests start a separate writer program,
 * because locking between processes and sudden death cannot be shown from inside one process.
 */
#include "core/exception.h"
#include "settings/inifile.h"
#include "settings/settingspath.h"
#include "tests/support/failure.h"
#include "tests/support/workfolder.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

// Qt Test runs the slots in the order they are declared here, and a slot whose name ends in _data
// supplies the rows for the slot it is named after.
class TestIniFile : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void missingFileReadsDefault();
    void everyReadSeesTheLatestWrite();
    void firstWriteCreatesTheFile();
    void writeKeepsEveryOtherByte();
    void writeThenReadThroughAnotherAccessor();
    void handEditSeenByNextRead();
    void unreadablePathsReadDefault();
    void refusedWrites_data();
    void refusedWrites();
    void refusesLineBreakAndKeepsFile();
    void keepsPermissionsAndFollowsLinks();
    void pathBuiltOnceFromWorkingDirectory();
    void twoProcessesWritingAtOnceLoseNothing();
    void writerKilledMidwayLeavesOldOrNewFile();
    void fullDiskKeepsTheOldFile();
    void windowsEncodings_data();
    void windowsEncodings();
    void notARegularFile_data();
    void notARegularFile();
    void valueTooLongIsHeldInPart_data();
    void valueTooLongIsHeldInPart();

private:
    // Holds only between init() and cleanup(), since the folder does not exist outside them.
    QString path() const { return m_folder->file(QStringLiteral("ai.ini")); }
    [[nodiscard]] bool write(const QByteArray &bytes) const;
    QByteArray read() const;

    // Held by pointer so that cleanup() can destroy the folder at a set moment instead of leaving
    // it until the test object dies.
    std::unique_ptr<WorkFolder> m_folder;
};

void TestIniFile::init()
{
    // Qt Test calls this before each data row too, so a row that changes permissions or plants a
    // pipe cannot affect the next one.
    m_folder = std::make_unique<WorkFolder>();
}

// Gone before the next test's folder is made, so that each puts back the working directory it
// found.
void TestIniFile::cleanup()
{
    m_folder.reset();
}

bool TestIniFile::write(const QByteArray &bytes) const
{
    return m_folder->write(QStringLiteral("ai.ini"), bytes);
}

QByteArray TestIniFile::read() const
{
    // The marker keeps a missing file apart from an empty one: both would otherwise compare as an
    // empty array.
    return QFile::exists(path()) ? m_folder->read(QStringLiteral("ai.ini"))
                                 : QByteArray("<no file>");
}

void TestIniFile::missingFileReadsDefault()
{
    const IniFile ini(path());
    QCOMPARE(ini.readString("Today", "B1", ""), QByteArray(""));
    QCOMPARE(ini.readString("Today", "B1", "fallback"), QByteArray("fallback"));
    // Reading must not create the file as a side effect.
    QVERIFY(!QFile::exists(path()));
}

void TestIniFile::firstWriteCreatesTheFile()
{
    IniFile(path()).writeString("Today", "B3", "http://x/");
    // A file made from nothing gets the section header first, plain LF line ends and a line end
    // after the last line.
    QCOMPARE(read(), QByteArray("[Today]\nB3=http://x/\n"));
}

void TestIniFile::writeKeepsEveryOtherByte()
{
    // The text mixes what a careless rewrite would normalise: a comment, CRLF ends, an empty line,
    // a second and third section, and blanks around a key and its value.
    const QByteArray before =
        "; my bookmarks\r\n[Today]\r\nB1=a\r\nB2=b\r\nB3=c\r\nB4=d\r\nB5=e\r\n"
        "\r\n[Search]\r\nA=s\r\n[Other]\r\nX = y \r\n";
    QVERIFY(write(before));
    IniFile(path()).writeString("Today", "B3", "http://new/");
    QByteArray expected = before;
    // "B3=c" occurs once in the text, so the expected bytes differ from the old ones in that value
    // alone.
    expected.replace("B3=c", "B3=http://new/");
    QCOMPARE(read(), expected);
}

void TestIniFile::writeThenReadThroughAnotherAccessor()
{
    QVERIFY(write("[Today]\nB1=a\n"));
    const IniFile reader(path());
    const IniFile writer(path());
    // The reader looks at the file before the other object writes, so the second read fails if it
    // answers from what it saw the first time.
    QCOMPARE(reader.readString("Today", "B1", ""), QByteArray("a"));
    // Outer blanks and quotes belong to the value and must come back as they were given, neither
    // trimmed nor unquoted.
    writer.writeString("Today", "B1", "  'quoted' and blank  ");
    QCOMPARE(reader.readString("Today", "B1", ""), QByteArray("  'quoted' and blank  "));
}

void TestIniFile::handEditSeenByNextRead()
{
    // Made before the file exists: an accessor must not settle at construction whether there is a
    // file.
    const IniFile ini(path());
    QVERIFY(write("[Today]\nB3=first\n"));
    QCOMPARE(ini.readString("Today", "B3", ""), QByteArray("first"));
    QVERIFY(write("[Today]\nB3=second\n"));
    QCOMPARE(ini.readString("Today", "B3", ""), QByteArray("second"));
}

void TestIniFile::unreadablePathsReadDefault()
{
    QVERIFY(QDir(m_folder->path())
                .mkdir(QStringLiteral("ai.ini"))); // a folder where the file should be
    QCOMPARE(IniFile(path()).readString("Today", "B1", "d"), QByteArray("d"));
    QCOMPARE(IniFile(m_folder->file(QStringLiteral("gone/ai.ini"))).readString("Today", "B1", "d"),
             QByteArray("d"));
}

void TestIniFile::refusedWrites_data()
{
    QTest::addColumn<QString>("target");   // the settings file, in the test's folder
    QTest::addColumn<bool>("existing");    // whether it exists before the write
    QTest::addColumn<QString>("readOnly"); // made read-only before the write
    QTest::newRow("read-only file") << "ai.ini" << true << "ai.ini";
    // Here the file's own mode is left alone and only the folder is closed to writing; the write
    // is still expected to be refused.
    QTest::newRow("read-only folder") << "ai.ini" << true << ".";
    QTest::newRow("folder gone") << "removed/ai.ini" << false << QString();
}

// Refused even for root, who could otherwise write anything: CI runs as root.
void TestIniFile::refusedWrites()
{
    QFETCH(QString, target);
    QFETCH(bool, existing);
    QFETCH(QString, readOnly);
    const QByteArray before = "[Today]\nB3=old\n";
    const QString file = m_folder->file(target);
    if (existing)
        QVERIFY(write(before));
    // The execute bit stays on because the target may be the folder itself, and a folder without
    // it could not be entered to reach the file.
    if (!readOnly.isEmpty())
        QVERIFY(QFile::setPermissions(m_folder->file(readOnly),
                                      QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup));
    QCOMPARE(failureOf([&] { IniFile(file).writeString("Today", "B3", "new"); }),
             QStringLiteral("Unable to write to %1").arg(file));
    // Write access comes back before the checks, so that the folder can also be emptied and
    // removed afterwards. In the "folder gone" row there is no ai.ini, the second call fails, and
    // its result is not looked at.
    QFile::setPermissions(m_folder->path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QFile::setPermissions(path(), QFile::ReadOwner | QFile::WriteOwner);
    if (existing)
        QCOMPARE(read(), before);
    // Hidden files are counted as well, so a temporary or lock file left beside the settings by a
    // refused write would fail here.
    QCOMPARE(QDir(m_folder->path()).entryList(QDir::Files | QDir::Hidden).size(), existing ? 1 : 0);
}

void TestIniFile::refusesLineBreakAndKeepsFile()
{
    QVERIFY(write("[Today]\nB3=old\n"));
    // Written as it stands, this value would become three lines: B3=a, a new [Search] header and a
    // key A under it. One value could then plant settings in another section, so the write has to
    // throw and leave the bytes alone.
    QVERIFY_THROWS_EXCEPTION(Exception,
                             IniFile(path()).writeString("Today", "B3", "a\n[Search]\nA=evil"));
    QCOMPARE(read(), QByteArray("[Today]\nB3=old\n"));
}

void TestIniFile::keepsPermissionsAndFollowsLinks()
{
    const QString real = m_folder->file(QStringLiteral("real.ini"));
    {
        // The inner block closes the file, which brings its bytes to disk before IniFile opens it.
        QFile file(real);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("[Today]\nB1=a\n");
    }
    const auto permissions = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup;
    QVERIFY(QFile::setPermissions(real, permissions));
    QVERIFY(QFile::link(real, path()));

    IniFile(path()).writeString("Today", "B1", "b");
    // Putting a new file in place of ai.ini by renaming would destroy the link and leave real.ini
    // with the old text, so the write has to reach the link's target.
    QVERIFY(QFileInfo(path()).isSymLink());
    QCOMPARE(IniFile(real).readString("Today", "B1", ""), QByteArray("b"));
    // Qt also reports what the current user may do, in the 0x0700 digit. The mask drops that digit
    // and keeps owner, group and other, so the result can equal the 0x6040 that was set.
    QCOMPARE(QFile::permissions(real) & 0x7077, permissions);
    QCOMPARE(QDir(m_folder->path()).entryList(QDir::Files | QDir::Hidden),
             (QStringList{QStringLiteral("ai.ini"), QStringLiteral("real.ini")}));
}

void TestIniFile::pathBuiltOnceFromWorkingDirectory()
{
    const QString previous = QDir::currentPath();
    QVERIFY(QDir::setCurrent(m_folder->path()));
    const IniFile ini(settingsPathInWorkingDirectory());
    // The path is made absolute when it is built; the rest of the test relies on that once the
    // working directory has moved.
    QCOMPARE(ini.fileName(), QDir::currentPath() + QStringLiteral("/ai.ini"));
    QVERIFY(write("[Today]\nB1=here\n"));

    QTemporaryDir elsewhere;
    QVERIFY(QDir::setCurrent(elsewhere.path()));
    QCOMPARE(ini.readString("Today", "B1", ""), QByteArray("here"));
    ini.writeString("Today", "B2", "also here");
    // A relative path would have been resolved again here, and the write would have made a second
    // ai.ini in the new directory.
    QVERIFY(!QFile::exists(elsewhere.filePath(QStringLiteral("ai.ini"))));
    QCOMPARE(IniFile(path()).readString("Today", "B2", ""), QByteArray("also here"));
    QDir::setCurrent(previous);

    QVERIFY(QDir::setCurrent(QStringLiteral("/")));
    // The root's own path is already "/", so joining it with "/ai.ini" doubles the slash. Linux
    // takes both spellings for the same file.
    QCOMPARE(settingsPathInWorkingDirectory(), QStringLiteral("//ai.ini"));
    QDir::setCurrent(previous);
}

void TestIniFile::twoProcessesWritingAtOnceLoseNothing()
{
    const QByteArray before = "[Today]\nB1=one\nB2=two\n; keep me\n[Search]\nA=search\n";
    QVERIFY(write(before));
    constexpr int count = 500;
    QProcess first;
    QProcess second;
    // Both writers change the same file but different keys. If one could read the file, wait, and
    // write back its older copy, the other's key would fall back or vanish, so reading and writing
    // must happen as one step across processes.
    first.start(QStringLiteral(INIFILE_WRITER),
                {path(), QStringLiteral("B3"), QString::number(count)});
    second.start(QStringLiteral(INIFILE_WRITER),
                 {path(), QStringLiteral("B4"), QString::number(count)});
    QVERIFY(first.waitForFinished(240000));
    QVERIFY(second.waitForFinished(240000));
    QCOMPARE(first.exitCode(), 0);
    QCOMPARE(second.exitCode(), 0);

    const IniFile ini(path());
    QCOMPARE(ini.readString("Today", "B3", ""), QByteArray("B3-value-500"));
    QCOMPARE(ini.readString("Today", "B4", ""), QByteArray("B4-value-500"));
    const QByteArray b3 = "B3=B3-value-500\n";
    const QByteArray b4 = "B4=B4-value-500\n";
    // Neither key exists at first, so whichever process writes first gets the upper line. Both
    // orders are right, but the two lines must stand at the end of [Today], after the comment and
    // before [Search].
    const bool b3First = read().indexOf("B3=") < read().indexOf("B4=");
    const QByteArray expected = "[Today]\nB1=one\nB2=two\n; keep me\n" +
                                (b3First ? b3 + b4 : b4 + b3) + "[Search]\nA=search\n";
    QCOMPARE(read(), expected);
    // The exact list shows that a thousand writes left no lock or temporary file behind.
    QCOMPARE(QDir(m_folder->path()).entryList(QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("ai.ini")});
}

// A writer killed at any moment leaves the file whole: the old text or the new, never a mix.
void TestIniFile::writerKilledMidwayLeavesOldOrNewFile()
{
    const QByteArray before =
        "[Today]\r\nB1=one\r\nB3=start\r\nB5=five\r\n\r\n[Search]\r\nA=search\r\n";
    QVERIFY(write(before));
    // Anchored at both ends, with only B3's value free to vary: a file cut short, a doubled line
    // or a half-written value does not match.
    const QRegularExpression whole(
        QStringLiteral("^\\[Today\\]\r\nB1=one\r\nB3=(start|B3-value-\\d+)\r\nB5=five\r\n\r\n\\["
                       "Search\\]\r\nA=search\r\n$"));
    // A fixed seed gives the same series of delays in each run, though where in a write a kill
    // lands still depends on the machine.
    QRandomGenerator random(20261215);
    int changed = 0;
    for (int round = 0; round < 200; ++round) {
        QProcess writer;
        // The count is far more than a writer can be expected to finish within the short delay, so
        // that the kill finds it still at work.
        writer.start(QStringLiteral(INIFILE_WRITER),
                     {path(), QStringLiteral("B3"), QStringLiteral("1000000")});
        // Waiting for the writer's first output keeps process start-up out of the delay, which is
        // then 0 to 19 ms.
        QVERIFY(writer.waitForReadyRead(30000));
        QTest::qSleep(random.bounded(0, 20));
        writer.kill();
        // The process must be gone before the file is read, or it could still be changing it.
        QVERIFY(writer.waitForFinished());
        const QByteArray now = read();
        // Latin-1 turns each byte into one character, so damaged bytes reach the pattern as they
        // are instead of being replaced in decoding.
        const auto match = whole.match(QString::fromLatin1(now));
        QVERIFY2(match.hasMatch(), now.constData());
        // The file is not reset between rounds: each writer goes on from what the last one left,
        // so B3 reads "start" only until a first write has got through.
        changed += match.captured(1) != QLatin1String("start");
    }
    QVERIFY(changed > 0); // the kills did land in the middle of writing
    // A killed writer leaves no lock behind to block the next one.
    const QString failure = failureOf([&] { IniFile(path()).writeString("Today", "B3", "final"); });
    // On failure the message lists the folder with its hidden files, which shows what a killed
    // writer left there.
    QVERIFY2(
        failure.isEmpty(),
        qPrintable(
            failure + QStringLiteral(" | folder: ") +
            QDir(m_folder->path()).entryList(QDir::Files | QDir::Hidden).join(QLatin1Char(' '))));
    QCOMPARE(IniFile(path()).readString("Today", "B3", ""), QByteArray("final"));
}

// What was read is kept while the file is unchanged: a hand edit of the same size, in place, is
// seen at the next read however soon it comes (file times advance by a coarse tick), and still once
// the file has stood long enough for a reading of it to be kept.
void TestIniFile::everyReadSeesTheLatestWrite()
{
    const IniFile ini(path());
    // Opened without truncating, so the same file is overwritten in place. Six padded digits keep
    // the length constant, 7 becoming 000007, so the size gives no hint that the text changed.
    const auto writeInPlace = [&](int n) {
        QFile file(path());
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.write(QStringLiteral("[Today]\nB1=http://x/%1\n")
                               .arg(n, 6, 10, QLatin1Char('0'))
                               .toUtf8()) > 0);
    };
    QElapsedTimer elapsed;
    elapsed.start();
    int n = 0;
    for (; elapsed.elapsed() < 400; ++n) {
        writeInPlace(n);
        const QString expected = QStringLiteral("http://x/%1").arg(n, 6, 10, QLatin1Char('0'));
        QCOMPARE(ini.readText("Today", "B1"), expected);
        // The lower-case key must find B1 as well, and through the other read method, so both are
        // held to the latest write.
        QCOMPARE(QString::fromUtf8(ini.readString("Today", "b1", "")), expected);
        // Read again once the file has stood still: from what was kept, and still the same.
        if (n % 50 == 0) {
            // The pause comes after writes 0, 50, 100 and so on. Its 150 ms count towards the
            // loop's 400, so at most three pauses fit, and the remaining time goes to writes in
            // quick succession.
            QElapsedTimer still;
            still.start();
            while (still.elapsed() < 150)
                QCOMPARE(ini.readText("Today", "B1"), expected);
        }
    }
    // Guards against a machine so slow that hardly any rewrite was tested.
    QVERIFY(n > 2);
}

// A clumsy paste of megabytes: the file is read without holding the value whole, but its beginning,
// its length and every other key read as they stand, and a write elsewhere keeps it byte for byte.
void TestIniFile::valueTooLongIsHeldInPart_data()
{
    QTest::addColumn<QByteArray>("character");
    QTest::addColumn<QByteArray>("end");
    QTest::addColumn<QString>("readCharacter");
    QTest::addColumn<QString>("readEnd");
    QTest::newRow("ASCII") << QByteArray("a") << QByteArray() << QStringLiteral("a")
                           << QStringLiteral("");
    QTest::newRow("two-byte UTF-8")
        << QByteArray("\xD0\xBF") << QByteArray() << QStringLiteral("п") << QStringLiteral("");
    QTest::newRow("three-byte UTF-8")
        << QByteArray("\xE2\x82\xAC") << QByteArray() << QStringLiteral("€") << QStringLiteral("");
    QTest::newRow("four-byte UTF-8") << QByteArray("\xF0\x9F\x98\x80") << QByteArray()
                                     << QStringLiteral("😀") << QStringLiteral("");
    // 0xEF opens a three-byte UTF-8 sequence, but a second 0xEF cannot continue it, so the value
    // is not UTF-8 and is read as Windows-1251.
    QTest::newRow("Windows-1251") << QByteArray("\xEF") << QByteArray() << QStringLiteral("п")
                                  << QStringLiteral("");
    // Valid UTF-8 as far as it is held; the byte at its very end makes the whole value
    // Windows-1251.
    QTest::newRow("UTF-8 broken at the end") << QByteArray("\xD0\xBF") << QByteArray("\xFF")
                                             << QStringLiteral("Рї") << QStringLiteral("я");
}

void TestIniFile::valueTooLongIsHeldInPart()
{
    QFETCH(QByteArray, character);
    QFETCH(QByteArray, end);
    QFETCH(QString, readCharacter);
    QFETCH(QString, readEnd);
    // Between 3 MB and 12 MB of value, depending on how many bytes the row's character takes.
    constexpr int count = 3'000'000;
    const QByteArray value = "http://x/" + character.repeated(count) + end;
    const QByteArray before = "[Today]\r\nB1=" + value + "\r\nB2=two\r\n[Search]\r\nA=s\r\n";
    QVERIFY(write(before));
    const QString expected = QStringLiteral("http://x/") + readCharacter.repeated(count) + readEnd;
    const IniFile ini(path());

    qsizetype length = 0;
    const QString text = ini.readText("Today", "B1", &length);
    // The length is that of the whole value in UTF-16 units, although only its beginning is
    // returned: 3,000,009 for ASCII, and 6,000,009 for the four-byte row, whose characters take
    // two units each.
    QCOMPARE(length, expected.size());
    // Still too long for anything that takes at most the longest text, a surrogate pair kept whole.
    QVERIFY2(text.size() == IniFile::longestText + 1 || (text.size() == IniFile::longestText + 2 &&
                                                         text[text.size() - 2].isHighSurrogate()),
             qPrintable(QString::number(text.size())));
    QVERIFY(text == expected.left(text.size()));
    QCOMPARE(ini.readText("Today", "B2"), QStringLiteral("two"));
    QCOMPARE(ini.readText("Search", "A"), QStringLiteral("s"));

    // The long value must be copied from the file itself in this write, since what a read holds of
    // it is only a part.
    ini.writeString("Today", "B2", "new");
    QByteArray after = before;
    after.replace("B2=two", "B2=new");
    QVERIFY(read() == after);
}

// The test functions defined below this line run too: moc takes the slots from the class
// declaration, wherever their bodies stand.
QTEST_GUILESS_MAIN(TestIniFile)
#include "tst_inifile.moc"

// On a real full file system (a small tmpfs, mounted for the test: root only) a write that cannot
// complete leaves the old file byte for byte and says so.
void TestIniFile::fullDiskKeepsTheOldFile()
{
    if (::geteuid() != 0)
        QSKIP("mounting a small file system for the test needs root");
    const QString mountPoint = m_folder->file(QStringLiteral("small"));
    QVERIFY(QDir().mkpath(mountPoint));
    if (QProcess::execute(QStringLiteral("mount"),
                          {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                           QStringLiteral("size=64k"), QStringLiteral("tmpfs"), mountPoint}) != 0)
        QSKIP("this machine does not let the test mount a tmpfs");
    // A failed check returns from the function at once, so unmounting is left to a destructor. It
    // is declared before the QFile objects below, which are therefore closed first; an open file
    // would keep the mount busy.
    struct Unmount
    {
        QString point;
        ~Unmount() { QProcess::execute(QStringLiteral("umount"), {point}); }
    } unmount{mountPoint};

    const QString settings = mountPoint + QStringLiteral("/ai.ini");
    QByteArray before =
        "[Today]\nB1=http://one.example/\nB3=old\n[Search]\nA=http://search.example/\n";
    // The long comment line means that a full copy of the settings needs over 3000 bytes, far more
    // than a few stray free ones could hold.
    before += QByteArray(3000, ';') + "\n";
    {
        QFile file(settings);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(before), before.size());
    }
    // Fill what is left, to the last byte.
    QFile filler(mountPoint + QStringLiteral("/filler"));
    // With buffering, a write could succeed in memory and fail only later; unbuffered, the return
    // value tells at once that the disk is full.
    QVERIFY(filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
    // Blocks of 512 go quickly until one fails, then single bytes use up a remainder too small for
    // a block.
    while (filler.write(QByteArray(512, 'x')) > 0) {
    }
    while (filler.write("x", 1) > 0) {
    }
    filler.close();

    QCOMPARE(
        failureOf([&] { IniFile(settings).writeString("Today", "B3", "http://new.example/"); }),
        QStringLiteral("Unable to write to %1").arg(settings));
    QFile file(settings);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), before);
    // Just ai.ini and the filler: the failed write has cleared away anything it began.
    QCOMPARE(QDir(mountPoint).entryList(QDir::Files | QDir::Hidden).size(), 2);
}

namespace {

using MakeEntry = bool (*)(const QString &path);

// Opening a pipe for reading normally waits until somebody opens it for writing, and here nobody
// does, so a plain open would hang the test.
bool makePipe(const QString &path)
{
    return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
}

bool makeFolder(const QString &path)
{
    return QDir().mkdir(path);
}

// /dev/zero has no end, so a reader that goes on until the end of the file would never stop. The
// link also shows that it is the target's kind that counts.
bool makeLinkToDevice(const QString &path)
{
    return QFile::link(QStringLiteral("/dev/zero"), path);
}

} // namespace

// Lets the test table store and fetch the function pointer as a column type of its own.
Q_DECLARE_METATYPE(MakeEntry)

void TestIniFile::notARegularFile_data()
{
    QTest::addColumn<MakeEntry>("make"); // puts the entry where ai.ini would be
    // The conversion gives the value exactly the column's type; the bare function name would not.
    QTest::newRow("named pipe") << MakeEntry(makePipe);
    QTest::newRow("folder") << MakeEntry(makeFolder);
    QTest::newRow("link to a device") << MakeEntry(makeLinkToDevice);
}

// Whatever ai.ini is, reading it never blocks and never reads without end: it reads as missing,
// and a write is refused.
void TestIniFile::notARegularFile()
{
    QFETCH(MakeEntry, make);
    QVERIFY(make(path()));

    QCOMPARE(IniFile(path()).readString("Today", "B1", "default"), QByteArray("default"));
    QCOMPARE(failureOf([&] { IniFile(path()).writeString("Today", "B1", "http://x/"); }),
             QStringLiteral("Unable to write to %1").arg(path()));
    // The refused write must not have put an ordinary file where the pipe, folder or link stood.
    QVERIFY(!QFileInfo(path()).isFile() || QFileInfo(path()).isSymLink());
}

namespace {

// Little-endian with the byte order mark in front: each unit goes low byte first, so п, U+043F,
// becomes 3F 04.
QByteArray utf16(const QString &text)
{
    QByteArray bytes("\xFF\xFE", 2);
    for (const QChar c : text) {
        bytes.append(char(c.unicode() & 0xFF));
        bytes.append(char(c.unicode() >> 8));
    }
    return bytes;
}

// "http://пример.испытание/" and "http://новое.рф/" as a Windows-1251 file holds them.
const QByteArray example1251 =
    "http://\xEF\xF0\xE8\xEC\xE5\xF0.\xE8\xF1\xEF\xFB\xF2\xE0\xED\xE8\xE5/";
const QByteArray new1251 = "http://\xED\xEE\xE2\xEE\xE5.\xF0\xF4/";

} // namespace

void TestIniFile::windowsEncodings_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("b1");       // what key B1 reads as
    QTest::addColumn<QString>("written");  // written to key B2
    QTest::addColumn<QByteArray>("after"); // the file's exact bytes after the write

    const QString example = QStringLiteral("http://пример.испытание/");
    const QString fresh = QStringLiteral("http://новое.рф/");
    const QString chinese = QStringLiteral("http://例子.测试/");
    QTest::newRow("UTF-8")
        << QByteArray("[Today]\nB1=http://пример.испытание/\nB2=x\n[Search]\nA=a\n") << example
        << fresh
        << QByteArray("[Today]\nB1=http://пример.испытание/\nB2=http://новое.рф/\n[Search]\nA=a\n");
    QTest::newRow("Windows-1251") << "[Today]\r\nB1=" + example1251 + "\r\nB2=x\r\n"
                                  << example << fresh
                                  << "[Today]\r\nB1=" + example1251 + "\r\nB2=" + new1251 + "\r\n";
    // Windows-1251 has no Chinese letters, so this one value goes in as UTF-8 while B1's line
    // keeps its single-byte letters.
    QTest::newRow("Windows-1251, value it cannot hold")
        << "[Today]\r\nB1=" + example1251 + "\r\nB2=x\r\n"
        << example << chinese
        << "[Today]\r\nB1=" + example1251 + "\r\nB2=" + chinese.toUtf8() + "\r\n";
    // The value has to be written as two-byte units, the mark must stay single at the front, and
    // the Cyrillic comment after the changed line must survive.
    QTest::newRow("UTF-16LE with its mark")
        << utf16(QStringLiteral("[Today]\r\nB1=%1\r\nB2=x\r\n;комментарий\r\n").arg(example))
        << example << fresh
        << utf16(
               QStringLiteral("[Today]\r\nB1=%1\r\nB2=%2\r\n;комментарий\r\n").arg(example, fresh));
    // B3 is valid UTF-8 and B1 is not. The new value is expected in Windows-1251, and B3's bytes
    // stay as they were.
    QTest::newRow("mixed: UTF-8 value beside a Windows-1251 one")
        << "[Today]\nB1=" + example1251 + "\nB2=x\nB3=http://ёлка.рф/\n"
        << example << fresh
        << "[Today]\nB1=" + example1251 + "\nB2=" + new1251 + "\nB3=http://ёлка.рф/\n";
}

// Files brought from Windows read as Windows wrote them, and a write keeps the file's encoding and
// every other line's bytes.
void TestIniFile::windowsEncodings()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, b1);
    QFETCH(QString, written);
    QFETCH(QByteArray, after);
    QVERIFY(write(file));
    IniFile ini(path());
    // Whatever the file's encoding, values pass through IniFile as UTF-8 in both directions.
    QCOMPARE(QString::fromUtf8(ini.readString("Today", "B1", "")), b1);
    ini.writeString("Today", "B2", written.toUtf8());
    QCOMPARE(read(), after);
    // Read back from the file as it now stands, which in one row holds two encodings side by side,
    // so each value must be decoded on its own.
    QCOMPARE(QString::fromUtf8(ini.readString("Today", "B2", "")), written);
    QCOMPARE(QString::fromUtf8(ini.readString("Today", "B1", "")), b1);
}
