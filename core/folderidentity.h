#pragma once

#include <QString>

#include <sys/types.h>

// A folder known by what it is (its device and inode), not by its path alone: a share unmounted
// while the program runs leaves its path naming the bare mount point under it, and a folder put in
// another's place has its path.
class FolderIdentity
{
public:
    // The folder the path names now; none when it names none.
    explicit FolderIdentity(QString path);

    // Empty while the path still names that folder (or named none at first); otherwise why not,
    // in words naming the folder.
    QString replaced() const;

private:
    QString m_path;
    bool m_known = false;
    dev_t m_device = 0;
    ino_t m_inode = 0;
};
