#pragma once

#include <QString>

// A folder followed by what it is, not by the path it had when it was opened: renamed, it is still
// this folder; a mount taken away from over its path leaves the path naming another folder, and
// what is written through here still goes into this one. The folder is held open while this lives.
class HeldFolder
{
public:
    explicit HeldFolder(const QString &path);
    ~HeldFolder();
    HeldFolder(const HeldFolder &) = delete;
    HeldFolder &operator=(const HeldFolder &) = delete;

    // A path that reaches what is at relative inside the held folder (the folder itself for an
    // empty one); the path it was opened with when it could not be held.
    QString reach(const QString &relative = {}) const;
    // The path the folder has now, for messages; the one it had when it is gone.
    QString shown(const QString &relative = {}) const;
    // Whether the path the folder was opened with still names it.
    bool stillAtItsPath() const;

private:
    bool names(const QString &path) const; // the path reaches the held folder
    QString m_path;
    int m_fd = -1;
    QString m_reach; // the process's own link to the open folder
};
