#include "history/addressqueuefile.h"

#include "core/filewriting.h"
#include "core/folderlock.h"
#include "core/heldfolder.h"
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

// The whole lines of the file; a last line without its line break was cut short (a crash, a full
// disk) while it was written, and was never confirmed. A line break written by an editor of other
// systems (CR LF) ends a line as LF does: the program never writes a bare CR.
QList<QByteArray> wholeLines(const QByteArray &bytes)
{
    QList<QByteArray> lines = bytes.split('\n');
    lines.removeLast();
    for (QByteArray &line : lines) {
        if (line.endsWith('\r'))
            line.chop(1);
    }
    return lines;
}

// A line of a queue shared by several servers: the server's mark, a tab (never in an encoded
// text), the address.
QByteArray markedLine(const QString &server, const QString &address)
{
    return server.isEmpty() ? encoded(address) : encoded(server) + '\t' + encoded(address);
}

// The mark of a line, empty for an unmarked one; what follows it, still encoded.
QString markOf(const QByteArray &line, QByteArray *rest = nullptr)
{
    const qsizetype tab = line.indexOf('\t');
    if (rest)
        *rest = tab < 0 ? line : line.mid(tab + 1);
    return tab < 0 ? QString() : QString::fromUtf8(QByteArray::fromPercentEncoding(line.left(tab)));
}

// A link at the queue's path is never followed: it could name any file of the user's.
constexpr int noLinks = O_NOFOLLOW;

QString notFollowed(const QString &path, int error)
{
    return error == ENODEV || error == ELOOP ? notARegularFile(path) : systemError(error);
}

// The file's bytes; a missing file is an empty queue.
bool readQueue(const QString &path, QByteArray *bytes)
{
    bytes->clear();
    const int fd = openRegularFile(path, O_RDONLY | noLinks);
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
    const int fd = openRegularFile(path, O_RDWR | O_CREAT | noLinks, &size);
    if (fd < 0) {
        if (why)
            *why = notFollowed(path, errno);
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

QString dataFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
}

// Below the user's data folder, the program's own folders are made when missing; the data folder
// itself must be the one it was.
const QString serverQueueFolder = QStringLiteral("zolanik/pending-addresses");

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

AddressQueueFile::AddressQueueFile(QString path, QString server)
    : m_path(std::move(path)), m_server(std::move(server))
{
    const QString data = dataFolder();
    // Without a data folder (no home), only the queue's own folder is held.
    const QString anchor = !data.isEmpty() && m_path.startsWith(data + QLatin1Char('/'))
                               ? data
                               : QFileInfo(m_path).absolutePath();
    // At start nothing has gone away yet: a new user's data folder is made then, never later.
    if (anchor == data)
        QDir().mkpath(data);
    m_anchor = std::make_shared<const HeldFolder>(anchor);
    m_relative = QFileInfo(m_path).absoluteFilePath().mid(anchor.size() + 1);
}

QString AddressQueueFile::folderReached() const
{
    const qsizetype slash = m_relative.lastIndexOf(QLatin1Char('/'));
    return m_anchor->reach(slash < 0 ? QString() : m_relative.left(slash));
}

QString AddressQueueFile::fileReached() const
{
    return m_anchor->reach(m_relative);
}

QString AddressQueueFile::shownPath() const
{
    return m_anchor->shown(m_relative);
}

// What the system says names the folder as the user knows it, not as the program reaches it.
QString AddressQueueFile::told(const QString &why) const
{
    QString words = why;
    return words.replace(m_anchor->reach(), m_anchor->shown());
}

// The folders between the held one and the file are made when missing, private to the user, and
// made private also when an earlier version left them open to others' reading; none is followed
// through a link. The held folder itself is never made: gone, it stays gone.
bool AddressQueueFile::ensureFolder(QString *why) const
{
    const QStringList steps = m_relative.split(QLatin1Char('/'));
    QString relative;
    for (qsizetype i = 0; i + 1 < steps.size(); ++i) {
        relative += (relative.isEmpty() ? QString() : QStringLiteral("/")) + steps[i];
        const QByteArray folder = QFile::encodeName(m_anchor->reach(relative));
        if (::mkdir(folder.constData(), 0700) != 0 && errno != EEXIST) {
            if (why)
                *why = systemError(errno);
            return false;
        }
        const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0) {
            if (why)
                *why = errno == ELOOP || errno == ENOTDIR
                           ? QStringLiteral("%1 — не папка").arg(m_anchor->shown(relative))
                           : systemError(errno);
            return false;
        }
        ::fchmod(fd, 0700);
        ::close(fd);
    }
    if (QFileInfo(folderReached()).isDir())
        return true;
    if (why)
        *why = systemError(ENOENT);
    return false;
}

QString AddressQueueFile::besideDatabase(const QString &databasePath)
{
    const QFileInfo database(databasePath);
    return database.absoluteDir().filePath(QLatin1Char('.') + database.fileName() +
                                           QStringLiteral(".queue"));
}

QString AddressQueueFile::forServer()
{
    return dataFolder() + QLatin1Char('/') + serverQueueFolder + QStringLiteral("/server.queue");
}

QString AddressQueueFile::formerPathFor(const QString &storeKey)
{
    const QByteArray key =
        QCryptographicHash::hash(QFile::encodeName(storeKey), QCryptographicHash::Sha256)
            .toHex()
            .left(24);
    return dataFolder() + QLatin1Char('/') + serverQueueFolder + QLatin1Char('/') +
           QString::fromLatin1(key) + QStringLiteral(".queue");
}

QString AddressQueueFile::problem() const
{
    struct stat status;
    if (::lstat(QFile::encodeName(fileReached()).constData(), &status) == 0 &&
        !S_ISREG(status.st_mode))
        return notARegularFile(shownPath());
    return {};
}

bool AddressQueueFile::append(const QString &address, QString *why) const
{
    return append(QStringList{address}, why);
}

bool AddressQueueFile::append(const QStringList &addresses, QString *why) const
{
    if (!ensureFolder(why))
        return false;
    QueueLocks lock(folderReached());
    if (!lock.tryLock()) {
        if (why)
            *why = told(lock.failure());
        return false;
    }
    QByteArray lines;
    for (const QString &address : addresses)
        lines += markedLine(m_server, address) + '\n';
    QString failure;
    if (appendLines(fileReached(), lines, &failure))
        return true;
    if (why)
        *why = told(failure);
    return false;
}

QStringList AddressQueueFile::read() const
{
    // No lock: a rewrite replaces the file whole, and a line being appended is not yet whole.
    QByteArray bytes;
    readQueue(fileReached(), &bytes);
    QStringList addresses;
    QByteArray address;
    for (const QByteArray &line : wholeLines(bytes)) {
        if (markOf(line, &address) == m_server)
            addresses.append(QString::fromUtf8(QByteArray::fromPercentEncoding(address)));
    }
    return addresses;
}

QMap<QString, int> AddressQueueFile::waitingForOthers() const
{
    QByteArray bytes;
    readQueue(fileReached(), &bytes);
    QMap<QString, int> others;
    for (const QByteArray &line : wholeLines(bytes)) {
        if (const QString mark = markOf(line); !mark.isEmpty() && mark != m_server)
            ++others[mark];
    }
    return others;
}

bool AddressQueueFile::claimUnmarked() const
{
    if (m_server.isEmpty())
        return true;
    QueueLocks lock(folderReached());
    QByteArray bytes;
    if (!lock.tryLock() || !readQueue(fileReached(), &bytes))
        return false;
    QByteArray lines;
    bool claimed = false;
    for (const QByteArray &line : wholeLines(bytes)) {
        const bool unmarked = markOf(line).isEmpty();
        claimed = claimed || unmarked;
        lines += (unmarked ? encoded(m_server) + '\t' + line : line) + '\n';
    }
    return !claimed || (replaceWhole(fileReached(), lines) && syncFolder(folderReached()));
}

bool AddressQueueFile::remove(const QString &address) const
{
    return remove(QStringList{address});
}

bool AddressQueueFile::remove(const QStringList &addresses) const
{
    const QString folder = folderReached();
    const QString file = fileReached();
    QueueLocks lock(folder);
    QByteArray bytes;
    if (!lock.tryLock() || !readQueue(file, &bytes))
        return false;
    QList<QByteArray> lines = wholeLines(bytes);
    bool allFound = true;
    for (const QString &address : addresses) {
        const qsizetype at = lines.indexOf(markedLine(m_server, address));
        if (at < 0)
            allFound = false;
        else
            lines.removeAt(at);
    }
    if (lines.isEmpty()) {
        if (::unlink(QFile::encodeName(file).constData()) != 0 && errno != ENOENT)
            return false;
        return syncFolder(folder) && allFound;
    }
    QByteArray rest;
    for (const QByteArray &line : std::as_const(lines))
        rest += line + '\n';
    return replaceWhole(file, rest) && syncFolder(folder) && allFound;
}

bool AddressQueueFile::takeOver(const QString &otherPath) const
{
    if (otherPath == m_path || !QFileInfo::exists(otherPath))
        return true;
    if (!ensureFolder(nullptr))
        return false;
    QueueLocks lock(folderReached(), QFileInfo(otherPath).absolutePath());
    QByteArray bytes;
    if (!lock.tryLock() || !readQueue(otherPath, &bytes))
        return false;
    QByteArray lines;
    for (const QByteArray &line : wholeLines(bytes)) {
        const bool claimed = !m_server.isEmpty() && markOf(line).isEmpty();
        lines += (claimed ? encoded(m_server) + '\t' + line : line) + '\n';
    }
    // Appended before the other goes: a crash between the two stores an address twice at worst,
    // and the store keeps it once.
    if (!lines.isEmpty() && !appendLines(fileReached(), lines, nullptr))
        return false;
    return ::unlink(QFile::encodeName(otherPath).constData()) == 0 &&
           syncFolder(QFileInfo(otherPath).absolutePath());
}
