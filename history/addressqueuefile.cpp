#include "history/addressqueuefile.h"

#include "core/filewriting.h"
#include "core/folderlock.h"
#include "core/regularfile.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Every change is short; a copy that holds the lock longer is hung, and the window must not wait
// for it.
constexpr int lockWaitMs = 250;

QString systemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

QString notARegularFile(const QString &path)
{
    return QStringLiteral("%1 — не обычный файл").arg(path);
}

// A line may hold anything an address may: line breaks and the escape character are encoded.
QByteArray encoded(const QString &address)
{
    static const QByteArray keep = [] {
        QByteArray bytes;
        for (int c = 0x20; c < 0x100; ++c)
            if (c != '%')
                bytes.append(char(c));
        return bytes;
    }();
    return address.toUtf8().toPercentEncoding(keep);
}

QByteArray encodedLines(const QStringList &addresses)
{
    QByteArray lines;
    for (const QString &address : addresses)
        lines += encoded(address) + '\n';
    return lines;
}

// The whole lines of the file; a last line without its line break was cut short (a crash, a full
// disk) while it was written, and was never confirmed.
QList<QByteArray> wholeLines(const QByteArray &bytes)
{
    QList<QByteArray> lines = bytes.split('\n');
    lines.removeLast();
    return lines;
}

// The file's bytes; a missing file is an empty queue.
bool readQueue(const QString &path, QByteArray *bytes)
{
    bytes->clear();
    const int fd = openRegularFile(path, O_RDONLY);
    if (fd < 0)
        return errno == ENOENT;
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return false;
    }
    *bytes = file.readAll();
    return file.error() == QFileDevice::NoError;
}

bool writeAllAt(int fd, const QByteArray &bytes, off_t at)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t wrote =
            ::pwrite(fd, bytes.constData() + done, size_t(bytes.size() - done), at + off_t(done));
        if (wrote < 0 && errno == EINTR)
            continue;
        if (wrote <= 0)
            return false;
        done += wrote;
    }
    return true;
}

// Where the file's last whole line ends: a line cut short is never joined to the next one.
off_t endOfWholeLines(int fd, off_t size)
{
    char buffer[4096];
    off_t end = size;
    while (end > 0) {
        const off_t from = std::max<off_t>(0, end - off_t(sizeof buffer));
        const ssize_t got = ::pread(fd, buffer, size_t(end - from), from);
        if (got <= 0)
            return 0;
        for (ssize_t i = got - 1; i >= 0; --i) {
            if (buffer[i] == '\n')
                return from + i + 1;
        }
        end = from;
    }
    return 0;
}

// Appends the lines whole or not at all; the folder's lock is held.
bool appendLines(const QString &path, const QByteArray &lines, QString *why)
{
    const QString folder = QFileInfo(path).absolutePath();
    const bool created = !QFileInfo::exists(path);
    qsizetype size = 0;
    const int fd = openRegularFile(path, O_RDWR | O_CREAT, &size);
    if (fd < 0) {
        if (why)
            *why = errno == ENODEV ? notARegularFile(path) : systemError(errno);
        return false;
    }
    off_t end = off_t(size);
    char last = '\n';
    if (end > 0 && ::pread(fd, &last, 1, end - 1) == 1 && last != '\n')
        end = endOfWholeLines(fd, end);
    bool written = ::ftruncate(fd, end) == 0 && writeAllAt(fd, lines, end) && ::fsync(fd) == 0;
    const int error = errno;
    if (!written) {
        // What went in of a line that did not fit must not stay to be joined to the next one.
        if (::ftruncate(fd, end) == 0)
            ::fsync(fd);
    }
    ::close(fd);
    if (written && created && !syncFolder(folder)) {
        written = false;
        if (why)
            *why = systemError(errno);
    } else if (!written && why) {
        *why = systemError(error);
    }
    return written;
}

QString dataQueueFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/zolanik/pending-addresses");
}

// The queue's folder. The data folder's own is made when missing, private to the user, and made
// private also when an earlier version left it open to others' reading; a database's folder is
// never made (it went away with the database).
bool ensureFolder(const QString &folder, QString *why)
{
    const bool dataFolder = folder == dataQueueFolder();
    if (QFileInfo(folder).isDir()) {
        if (dataFolder)
            ::chmod(QFile::encodeName(folder).constData(), 0700);
        return true;
    }
    if (!dataFolder) {
        if (why)
            *why = systemError(ENOENT);
        return false;
    }
    const QString parent = QFileInfo(folder).absolutePath();
    if (QDir().mkpath(parent) &&
        (::mkdir(QFile::encodeName(folder).constData(), 0700) == 0 || errno == EEXIST))
        return true;
    if (why)
        *why = systemError(errno);
    return false;
}

// Holds the locks of one or two folders (the same folder is locked once: a second lock of one
// process's own would wait for the first).
class QueueLocks
{
public:
    QueueLocks(const QString &folder, const QString &otherFolder = {})
        : m_first(folder), m_second(otherFolder.isEmpty() || sameFolder(folder, otherFolder)
                                        ? std::nullopt
                                        : std::make_optional<QString>(otherFolder))
    {
    }
    bool tryLock()
    {
        if (!m_first.tryLock(lockWaitMs)) {
            m_failure = m_first.failure();
            return false;
        }
        if (!m_second)
            return true;
        m_secondLock.emplace(*m_second);
        if (!m_secondLock->tryLock(lockWaitMs)) {
            m_failure = m_secondLock->failure();
            return false;
        }
        return true;
    }
    QString failure() const { return m_failure; }

private:
    static bool sameFolder(const QString &one, const QString &other)
    {
        return QFileInfo(one).canonicalFilePath() == QFileInfo(other).canonicalFilePath();
    }
    FolderLock m_first;
    std::optional<QString> m_second;
    std::optional<FolderLock> m_secondLock;
    QString m_failure;
};

} // namespace

AddressQueueFile::AddressQueueFile(QString path) : m_path(std::move(path)) {}

QString AddressQueueFile::besideDatabase(const QString &databasePath)
{
    const QFileInfo database(databasePath);
    return database.absoluteDir().filePath(QLatin1Char('.') + database.fileName() +
                                           QStringLiteral(".queue"));
}

QString AddressQueueFile::forServer()
{
    return dataQueueFolder() + QStringLiteral("/server.queue");
}

QString AddressQueueFile::formerPathFor(const QString &storeKey)
{
    const QByteArray key =
        QCryptographicHash::hash(QFile::encodeName(storeKey), QCryptographicHash::Sha256)
            .toHex()
            .left(24);
    return dataQueueFolder() + QLatin1Char('/') + QString::fromLatin1(key) +
           QStringLiteral(".queue");
}

QString AddressQueueFile::problem() const
{
    struct stat status;
    if (::stat(QFile::encodeName(m_path).constData(), &status) == 0 && !S_ISREG(status.st_mode))
        return notARegularFile(m_path);
    return {};
}

bool AddressQueueFile::append(const QString &address, QString *why) const
{
    return append(QStringList{address}, why);
}

bool AddressQueueFile::append(const QStringList &addresses, QString *why) const
{
    const QString folder = QFileInfo(m_path).absolutePath();
    if (!ensureFolder(folder, why))
        return false;
    QueueLocks lock(folder);
    if (!lock.tryLock()) {
        if (why)
            *why = lock.failure();
        return false;
    }
    return appendLines(m_path, encodedLines(addresses), why);
}

QStringList AddressQueueFile::read() const
{
    // No lock: a rewrite replaces the file whole, and a line being appended is not yet whole.
    QByteArray bytes;
    readQueue(m_path, &bytes);
    QStringList addresses;
    for (const QByteArray &line : wholeLines(bytes))
        addresses.append(QString::fromUtf8(QByteArray::fromPercentEncoding(line)));
    return addresses;
}

bool AddressQueueFile::remove(const QString &address) const
{
    return remove(QStringList{address});
}

bool AddressQueueFile::remove(const QStringList &addresses) const
{
    const QString folder = QFileInfo(m_path).absolutePath();
    QueueLocks lock(folder);
    QByteArray bytes;
    if (!lock.tryLock() || !readQueue(m_path, &bytes))
        return false;
    QList<QByteArray> lines = wholeLines(bytes);
    bool allFound = true;
    for (const QString &address : addresses) {
        const qsizetype at = lines.indexOf(encoded(address));
        if (at < 0)
            allFound = false;
        else
            lines.removeAt(at);
    }
    if (lines.isEmpty()) {
        if (::unlink(QFile::encodeName(m_path).constData()) != 0 && errno != ENOENT)
            return false;
        return syncFolder(folder) && allFound;
    }
    QByteArray rest;
    for (const QByteArray &line : std::as_const(lines))
        rest += line + '\n';
    return replaceWhole(m_path, rest) && syncFolder(folder) && allFound;
}

bool AddressQueueFile::takeOver(const QString &otherPath) const
{
    if (otherPath == m_path || !QFileInfo::exists(otherPath))
        return true;
    const QString folder = QFileInfo(m_path).absolutePath();
    if (!ensureFolder(folder, nullptr))
        return false;
    QueueLocks lock(folder, QFileInfo(otherPath).absolutePath());
    QByteArray bytes;
    if (!lock.tryLock() || !readQueue(otherPath, &bytes))
        return false;
    QByteArray lines;
    for (const QByteArray &line : wholeLines(bytes))
        lines += line + '\n';
    // Appended before the other goes: a crash between the two stores an address twice at worst,
    // and the store keeps it once.
    if (!lines.isEmpty() && !appendLines(m_path, lines, nullptr))
        return false;
    return ::unlink(QFile::encodeName(otherPath).constData()) == 0 &&
           syncFolder(QFileInfo(otherPath).absolutePath());
}
