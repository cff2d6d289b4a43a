#pragma once

#include <QString>

#include <optional>
#include <sys/types.h>

struct stat;

// Which file or folder an entry is, whatever path names it now: its device and inode. A share
// unmounted while the program runs leaves its path naming the bare mount point under it, and a
// folder or file put in another's place has its path: the path is the same, the identity is not.
struct FileIdentity
{
    dev_t device = 0;
    ino_t inode = 0;

    // What the path names now, links followed; none when it names nothing.
    static std::optional<FileIdentity> at(const QString &path);
    // The same when the path names a folder; none otherwise.
    static std::optional<FileIdentity> folderAt(const QString &path);
    // What the open file descriptor is; none when it is not one.
    static std::optional<FileIdentity> of(int fd);
    static FileIdentity of(const struct stat &status);

    bool operator==(const FileIdentity &other) const
    {
        return device == other.device && inode == other.inode;
    }
    bool operator!=(const FileIdentity &other) const { return !(*this == other); }
};
