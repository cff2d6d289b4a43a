/*
 * Builds identities from what the kernel reports for a path or an open descriptor. Both path
 * lookups share one helper, and a failed system call gives no identity.
 */
#include "core/fileidentity.h"

#include <QFile>

#include <sys/stat.h>

namespace {

std::optional<FileIdentity> identityAt(const QString &path, bool onlyAFolder)
{
    struct stat status = {};
    // The folder test must come second: status holds only zeros until stat() succeeds.
    if (::stat(QFile::encodeName(path).constData(), &status) != 0 ||
        (onlyAFolder && !S_ISDIR(status.st_mode)))
        return std::nullopt;
    return FileIdentity::of(status);
}

} // namespace

std::optional<FileIdentity> FileIdentity::at(const QString &path)
{
    return identityAt(path, false);
}

std::optional<FileIdentity> FileIdentity::folderAt(const QString &path)
{
    return identityAt(path, true);
}

std::optional<FileIdentity> FileIdentity::of(int fd)
{
    struct stat status = {};
    if (::fstat(fd, &status) != 0)
        return std::nullopt;
    return of(status);
}

FileIdentity FileIdentity::of(const struct stat &status)
{
    return {status.st_dev, status.st_ino};
}
