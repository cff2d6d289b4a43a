#pragma once

#include <QString>

// An advisory lock (flock) on a folder, taken around a read-modify-write of a file in it so that
// two running copies never lose each other's write. The kernel releases it when its holder dies, so
// a writer killed mid-write leaves no stale lock behind, and no lock file clutters the folder.
class FolderLock
{
public:
    explicit FolderLock(const QString &folder);
    ~FolderLock(); // releases the lock
    FolderLock(const FolderLock &) = delete;
    FolderLock &operator=(const FolderLock &) = delete;

    // Waits up to timeoutMs for the lock; false when it could not be had.
    bool tryLock(int timeoutMs);

private:
    int m_fd;
};
