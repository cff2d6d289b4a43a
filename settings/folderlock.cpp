/*
 * Holds an exclusive flock through an open descriptor of the folder, polling for it until the time
 * runs out.
 */
#include "settings/folderlock.h"

#include <QElapsedTimer>
#include <QFile>
#include <QThread>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

FolderLock::FolderLock(const QString &folder)
    : m_fd(::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC))
{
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
        // Checked after a try, so even a timeout of 0 makes one attempt; other errors end the wait
        // at once.
        if ((errno != EWOULDBLOCK && errno != EINTR) || waited.elapsed() > timeoutMs)
            return false;
        QThread::usleep(500);
    }
    return false;
}
