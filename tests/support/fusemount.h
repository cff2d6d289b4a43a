#pragma once

#include <QString>
#include <QTemporaryDir>

// A folder seen through a FUSE file system (bindfs), as a network folder is, where the machine
// allows it: /dev/fuse, bindfs, and the right to mount. Unmounted, and its folders removed, when
// the object goes: make it before whatever uses the folder, so that it goes after.
class FuseMount
{
public:
    FuseMount() = default;
    ~FuseMount();
    FuseMount(const FuseMount &) = delete;
    FuseMount &operator=(const FuseMount &) = delete;

    // Moves what the folder holds into a folder of this object's and mounts that over it; a
    // process working in the folder then works on the mount. Empty on success, else why not.
    QString over(const QString &folder);
    // Takes the mount away lazily, as an automounter or a user does: a process working in the
    // folder still works in it, and its path names the bare folder under it. Empty on success.
    QString detach();
    // Where what the mount shows is held.
    QString source() const { return m_source.path(); }

private:
    QTemporaryDir m_source;
    QString m_target;
};
