#pragma once

#include <QString>

// The kind of network file system (NFS, SMB/CIFS, FUSE and the like) that a file system's statfs
// magic number names; empty for one on this computer's own disks.
QString networkFileSystemNamed(long magic);
// The kind of network file system holding the folder; empty when it is local or unknown.
QString networkFileSystemOf(const QString &folder);
