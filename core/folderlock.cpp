#include "core/folderlock.h"

#include "core/networkfilesystem.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

int openLockFile(const QString &folder)
{
    const QString file = QDir(folder).filePath(QString::fromLatin1(FolderLock::lockFileName));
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
    while (m_fd >= 0) {
        if (::flock(m_fd, LOCK_EX | LOCK_NB) == 0)
            return true;
        if (cannotLockFolders(errno) && !m_onLockFile) {
            ::close(m_fd);
            m_fd = openLockFile(m_folder);
            m_onLockFile = true;
            continue;
        }
        if ((errno != EWOULDBLOCK && errno != EINTR) || waited.elapsed() > timeoutMs)
            return false;
        QThread::usleep(500);
    }
    return false;
}
