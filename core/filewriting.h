#pragma once

#include <QByteArray>
#include <QString>

#include <sys/types.h>

class QFileInfo;

// Writing a file so that a crash, a full disk or a power cut never leaves it half written.

// A file or folder without its owner's write bit counts as read-only even for root, who could
// otherwise write anything.
bool writable(const QFileInfo &entry);
// The same for what path names, whose status (stat) gave mode.
bool writable(mode_t mode, const QByteArray &path);

// Writes go to what a symbolic link points at, so that the link itself survives the replacement.
QString resolvedTarget(const QString &path);

// A new file renamed over the old one: a crash mid-write leaves the old file whole.
bool replaceWhole(const QString &target, const QByteArray &bytes);

// Makes a file's creation, removal or replacement in the folder survive a power cut.
bool syncFolder(const QString &folder);
