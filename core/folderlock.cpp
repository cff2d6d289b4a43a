/*
 * Holds one descriptor from constructor to destructor and takes an exclusive flock on it. The
 * constructor chooses folder or lock file and only notes a failed open; tryLock() reports it,
 * polls while another copy holds the lock, and moves over to the lock file if the folder turns out
 * not to be lockable.
 */
#include "core/folderlock.h"

#include "core/networkfilesystem.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

int openLockFile(const QString &folder)
{
    const QString file = QDir(folder).filePath(QString::fromLatin1(FolderLock::lockFileName));
    // Nothing here deletes the file: copies that opened different files under this name would not
    // exclude each other.
    return ::open(QFile::encodeName(file).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
}

// What a file system says when it cannot lock a folder (one not known as a network file system).
bool cannotLockFolders(int error)
{
    return error == EBADF || error == ENOLCK || error == EOPNOTSUPP || error == EINVAL;
}

} // namespace

FolderLock::FolderLock(const QString &folder)
    : m_folder(folder), m_onLockFile(!networkFileSystemOf(folder).isEmpty())
{
    m_fd = m_onLockFile
               ? openLockFile(folder)
               : ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    m_openError = m_fd < 0 ? errno : 0;
}

FolderLock::~FolderLock()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

bool FolderLock::tryLock(int timeoutMs)
{
    QElapsedTimer waited;
    waited.start();
    const auto failed = [this](const QString &why) {
        m_failure = QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(m_folder), why);
        return false;
    };
    while (m_fd >= 0) {
        if (::flock(m_fd, LOCK_EX | LOCK_NB) == 0)
            return true;
        const int error = errno;
        // Happens once at most, as m_onLockFile is then true; if the lock file cannot be opened,
        // the loop ends and the saved error is reported below.
        if (cannotLockFolders(error) && !m_onLockFile) {
            ::close(m_fd);
            m_fd = openLockFile(m_folder);
            m_openError = m_fd < 0 ? errno : 0;
            m_onLockFile = true;
            continue;
        }
        if (error != EWOULDBLOCK && error != EINTR)
            return failed(QString::fromLocal8Bit(std::strerror(error)));
        // Checked after an attempt, so even a timeout of 0 gets one.
        if (waited.elapsed() > timeoutMs)
            return failed(
                QStringLiteral("папка занята другой копией программы дольше %1 мс").arg(timeoutMs));
        QThread::usleep(500);
    }
    return failed(QString::fromLocal8Bit(std::strerror(m_openError)));
}
