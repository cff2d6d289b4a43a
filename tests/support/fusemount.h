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
    // Stops the file system's process, or lets it go on: while it is stopped every look at the
    // folder waits, as on a share whose server stopped answering. False when it cannot be found.
    bool pause();
    bool resume();
    // Where what the mount shows is held.
    QString source() const { return m_source.path(); }

private:
    QTemporaryDir m_source;
    bool signal(int signal);

    QString m_target;
};
