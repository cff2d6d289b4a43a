/*
 * Judges the file by its open descriptor, so the file checked is the one handed back even if the
 * path changes meanwhile.
 */
#include "core/regularfile.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

int openRegularFile(const QString &path, int flags, qsizetype *size)
{
    const int fd =
        ::open(QFile::encodeName(path).constData(), flags | O_NONBLOCK | O_CLOEXEC, 0600);
    if (fd < 0)
        return -1;
    struct stat status;
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        // Set after close(), which may change errno.
        errno = ENODEV;
        return -1;
    }
    if (size)
        *size = qsizetype(status.st_size);
    return fd;
}
