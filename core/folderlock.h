#pragma once

#include <QString>

// An advisory lock (flock) on a folder, taken around a read-modify-write of a file in it so that
// two running copies never lose each other's write. The kernel releases it when its holder dies, so
// a writer killed mid-write leaves no stale lock behind, and no lock file clutters a local folder.
// In a network folder the lock is taken on a file of its own there instead (lockFileName), opened
// for writing: NFS takes a lock only on a file open for writing, which a folder never is, and
// passes it on to the server, where the other computers' copies meet it.
class FolderLock
{
public:
    explicit FolderLock(const QString &folder);
    ~FolderLock(); // releases the lock
    FolderLock(const FolderLock &) = delete;
    FolderLock &operator=(const FolderLock &) = delete;

    static constexpr const char *lockFileName = ".zolanik.lock";

    // Waits up to timeoutMs for the lock; false when it could not be had, and failure() says why.
    bool tryLock(int timeoutMs);
    QString failure() const { return m_failure; }

private:
    QString m_folder;
    bool m_onLockFile;
    int m_fd;
    int m_openError = 0;
    QString m_failure;
};
