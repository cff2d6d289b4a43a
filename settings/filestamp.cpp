/*
 * Takes a file's stamp from a single stat() call and withholds it while the last change is under
 * 100 ms old.
 */
#include "settings/filestamp.h"

#include <QFile>

std::optional<FileStamp> settledStampOf(const QString &path)
{
    struct stat status;
    if (::stat(QFile::encodeName(path).constData(), &status) != 0 || !S_ISREG(status.st_mode))
        return std::nullopt;
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    // A change time ahead of the clock gives a negative age, which counts as too recent.
    const qint64 sinceChangeMs = (now.tv_sec - status.st_ctim.tv_sec) * 1000 +
                                 (now.tv_nsec - status.st_ctim.tv_nsec) / 1000000;
    if (sinceChangeMs < 100)
        return std::nullopt;
    return FileStamp{status.st_dev, status.st_ino, status.st_size, status.st_mtim, status.st_ctim};
}
