#pragma once

#include <QString>

#include <optional>
#include <sys/stat.h>
#include <time.h>

// Which file stands at the path and how it was last changed. Any write changes the change time
// (a rename over it, the inode), but file times advance by the clock's coarse tick: a write in the
// same tick as the last could leave every field as it was. So a stamp is trusted only once its
// change time is safely in the past.
struct FileStamp
{
    dev_t device;
    ino_t inode;
    off_t size;
    timespec modified;
    timespec changed;

    bool operator==(const FileStamp &other) const
    {
        const auto same = [](const timespec &a, const timespec &b) {
            return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
        };
        return device == other.device && inode == other.inode && size == other.size &&
               same(modified, other.modified) && same(changed, other.changed);
    }
};

// The file's stamp, unless it is no regular file or was changed too lately to be trusted.
std::optional<FileStamp> settledStampOf(const QString &path);
