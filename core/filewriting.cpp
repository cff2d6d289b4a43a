#include "core/filewriting.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool writableWith(bool ownerWriteBit, const QByteArray &path)
{
    return ownerWriteBit && ::access(path.constData(), W_OK) == 0;
}

} // namespace

bool writable(const QFileInfo &entry)
{
    return entry.exists() && writableWith(entry.permissions() & QFileDevice::WriteOwner,
                                          QFile::encodeName(entry.absoluteFilePath()));
}

bool writable(mode_t mode, const QByteArray &path)
{
    return writableWith(mode & S_IWUSR, path);
}

QString resolvedTarget(const QString &path)
{
    QFileInfo entry(path);
    for (int hops = 0; entry.isSymLink() && hops < 40; ++hops)
        entry.setFile(entry.symLinkTarget());
    return entry.absoluteFilePath();
}

// Every step is checked before the rename, because QSaveFile::commit() renames even when flushing
// its buffer failed (a full disk), which would put an empty file in place of the old one.
bool replaceWhole(const QString &target, const QByteArray &bytes)
{
    QSaveFile file(target);
    const bool written = file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() &&
                         file.flush() && ::fsync(file.handle()) == 0;
    if (!written) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

bool syncFolder(const QString &folder)
{
    const int fd =
        ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    // EINVAL: a file system that offers no folder sync (some network ones) keeps its own order.
    const bool synced = ::fsync(fd) == 0 || errno == EINVAL;
    ::close(fd);
    return synced;
}
