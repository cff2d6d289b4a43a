#include "history/addressqueuefile.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

// Held while the queue is read or changed; another copy waits, briefly: no change takes long.
class QueueLock
{
public:
    explicit QueueLock(const QString &queuePath)
        : m_fd(::open(QFile::encodeName(queuePath + QStringLiteral(".lock")).constData(),
                      O_RDWR | O_CREAT | O_CLOEXEC, 0600))
    {
        if (m_fd >= 0)
            ::flock(m_fd, LOCK_EX);
    }
    ~QueueLock()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    QueueLock(const QueueLock &) = delete;
    QueueLock &operator=(const QueueLock &) = delete;

private:
    int m_fd;
};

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

QString decoded(const QByteArray &line)
{
    return QString::fromUtf8(QByteArray::fromPercentEncoding(line));
}

bool syncFolder(const QString &folder)
{
    const int fd =
        ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    return synced;
}

} // namespace

AddressQueueFile::AddressQueueFile(QString path) : m_path(std::move(path)) {}

QString AddressQueueFile::pathFor(const QString &databasePath)
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                           QStringLiteral("/zolanik/pending-addresses");
    const QByteArray key =
        QCryptographicHash::hash(QFile::encodeName(databasePath), QCryptographicHash::Sha256)
            .toHex()
            .left(24);
    return folder + QLatin1Char('/') + QString::fromLatin1(key) + QStringLiteral(".queue");
}

bool AddressQueueFile::append(const QString &address) const
{
    const QString folder = QFileInfo(m_path).absolutePath();
    if (!QDir().mkpath(folder))
        return false;
    QueueLock lock(m_path);
    const bool created = !QFile::exists(m_path);
    const int fd = ::open(QFile::encodeName(m_path).constData(),
                          O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    const QByteArray line = encoded(address) + '\n';
    const bool written =
        ::write(fd, line.constData(), size_t(line.size())) == line.size() && ::fsync(fd) == 0;
    ::close(fd);
    return written && (!created || syncFolder(folder));
}

QStringList AddressQueueFile::read() const
{
    QueueLock lock(m_path);
    QFile file(m_path);
    QStringList addresses;
    if (!file.open(QIODevice::ReadOnly))
        return addresses;
    while (!file.atEnd()) {
        QByteArray line = file.readLine();
        if (line.endsWith('\n'))
            line.chop(1);
        else
            break; // cut short by a crash while it was written: never confirmed
        addresses.append(decoded(line));
    }
    return addresses;
}

bool AddressQueueFile::remove(const QString &address) const
{
    return remove(QStringList{address});
}

bool AddressQueueFile::remove(const QStringList &addresses) const
{
    QueueLock lock(m_path);
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray all = file.readAll();
    file.close();
    QList<QByteArray> lines = all.split('\n');
    bool allFound = true;
    for (const QString &address : addresses) {
        const qsizetype at = lines.indexOf(encoded(address));
        if (at < 0)
            allFound = false;
        else
            lines.removeAt(at);
    }
    if (lines.size() == 1 && lines.first().isEmpty())
        return QFile::remove(m_path) && syncFolder(QFileInfo(m_path).absolutePath()) && allFound;
    QSaveFile rewritten(m_path);
    if (!rewritten.open(QIODevice::WriteOnly))
        return false;
    rewritten.write(lines.join('\n'));
    return rewritten.commit() && allFound;
}
