/*
 * Compares identities taken from a path, from a path that must be a folder, and from an open
 * descriptor. QtTest calls init() before each test function and each data row, so the renames of
 * one test cannot reach another. The names in the tables are those init() creates, apart from
 * "missing", which is absent on purpose.
 */
#include "core/fileidentity.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <memory>
#include <unistd.h>

// What tells a folder or file by what it is, not by its path: the settings' folder, db1.mdb's
// working folder and the queue's folder are all followed by it.
class TestFileIdentity : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void twoPathsNameOneEntry_data();
    void twoPathsNameOneEntry();
    void onlyAFolderHasAFolderIdentity_data();
    void onlyAFolderHasAFolderIdentity();
    void anOpenFolderIsItselfWhateverItsPathNames();

private:
    QString path(const QString &name) const { return m_dir->filePath(name); }
    std::unique_ptr<QTemporaryDir> m_dir;
};

// Folders a and b, a link toA to a, a file f and a hard link g to it.
void TestFileIdentity::init()
{
    // Replacing the pointer destroys the previous temporary folder, which removes it from the
    // disk.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    const QDir dir(m_dir->path());
    QVERIFY(dir.mkdir(QStringLiteral("a")) && dir.mkdir(QStringLiteral("b")));
    QVERIFY(QFile::link(path(QStringLiteral("a")), path(QStringLiteral("toA"))));
    QFile file(path(QStringLiteral("f")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    // QFile::link makes a symbolic link, so a second name for the file itself needs the system
    // call.
    QCOMPARE(::link(QFile::encodeName(path(QStringLiteral("f"))).constData(),
                    QFile::encodeName(path(QStringLiteral("g"))).constData()),
             0);
}

void TestFileIdentity::twoPathsNameOneEntry_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::addColumn<bool>("same");
    QTest::newRow("one folder, two spellings")
        << QStringLiteral("a") << QStringLiteral("a/.") << true;
    QTest::newRow("a folder and a link to it")
        << QStringLiteral("a") << QStringLiteral("toA") << true;
    QTest::newRow("two folders") << QStringLiteral("a") << QStringLiteral("b") << false;
    QTest::newRow("a file and its hard link") << QStringLiteral("f") << QStringLiteral("g") << true;
    QTest::newRow("a file and a folder") << QStringLiteral("f") << QStringLiteral("a") << false;
    // An empty result differs from one that holds an identity, so nothing never equals a folder.
    QTest::newRow("a folder and nothing")
        << QStringLiteral("a") << QStringLiteral("missing") << false;
}

void TestFileIdentity::twoPathsNameOneEntry()
{
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(bool, same);
    const std::optional<FileIdentity> one = FileIdentity::at(path(first));
    // The first entry has to exist: two empty results would compare equal and prove nothing.
    QVERIFY(one);
    QCOMPARE(FileIdentity::at(path(second)) == one, same);
}

// The plain file tells the two lookups apart: it has an identity, but none as a folder.
void TestFileIdentity::onlyAFolderHasAFolderIdentity_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("folder");
    QTest::addColumn<bool>("entry");
    QTest::newRow("a folder") << QStringLiteral("a") << true << true;
    QTest::newRow("a link to a folder") << QStringLiteral("toA") << true << true;
    QTest::newRow("a file") << QStringLiteral("f") << false << true;
    QTest::newRow("nothing") << QStringLiteral("missing") << false << false;
}

void TestFileIdentity::onlyAFolderHasAFolderIdentity()
{
    QFETCH(QString, name);
    QFETCH(bool, folder);
    QFETCH(bool, entry);
    QCOMPARE(FileIdentity::folderAt(path(name)).has_value(), folder);
    QCOMPARE(FileIdentity::at(path(name)).has_value(), entry);
    // Both lookups must agree on a folder, so that an identity from one can be compared with the
    // other's.
    if (folder)
        QCOMPARE(FileIdentity::folderAt(path(name)), FileIdentity::at(path(name)));
}

// A folder renamed and another put at its path, as a share unmounted from over its mount point.
void TestFileIdentity::anOpenFolderIsItselfWhateverItsPathNames()
{
    // O_PATH takes a handle on the folder without opening it for reading, O_DIRECTORY fails on
    // anything else, and O_CLOEXEC keeps the handle out of programs started later.
    const int fd = ::open(QFile::encodeName(path(QStringLiteral("a"))).constData(),
                          O_PATH | O_DIRECTORY | O_CLOEXEC);
    QVERIFY(fd >= 0);
    const std::optional<FileIdentity> held = FileIdentity::of(fd);
    QVERIFY(held);
    QCOMPARE(FileIdentity::at(path(QStringLiteral("a"))), held);
    // The held folder moves away first and lives on as c, which frees its name for b.
    QVERIFY(QDir(m_dir->path()).rename(QStringLiteral("a"), QStringLiteral("c")));
    QVERIFY(QDir(m_dir->path()).rename(QStringLiteral("b"), QStringLiteral("a")));
    QVERIFY(FileIdentity::at(path(QStringLiteral("a"))) != held);
    QCOMPARE(FileIdentity::at(path(QStringLiteral("c"))), held);
    // The descriptor follows the folder through the rename, not the path it was opened by.
    QCOMPARE(FileIdentity::of(fd), held);
    ::close(fd);
    // A descriptor that is not open gives an empty result, not some identity.
    QVERIFY(!FileIdentity::of(-1));
}

QTEST_GUILESS_MAIN(TestFileIdentity)
#include "tst_fileidentity.moc"
