/*
 * Asks statfs for the folder's file system number and looks it up in a fixed table of network file
 * systems.
 */
#include "core/networkfilesystem.h"

#include <QFile>

#include <utility>

#include <sys/vfs.h>

QString networkFileSystemNamed(long magic)
{
    // From linux/magic.h and the file systems' own sources.
    static const std::pair<unsigned long, const char *> known[] = {
        {0x6969UL, "NFS"},      {0x517bUL, "SMB"},      {0xff534d42UL, "CIFS"},
        {0xfe534d42UL, "SMB2"}, {0x65735546UL, "FUSE"}, {0x01021997UL, "9P"},
        {0x00c36400UL, "Ceph"}, {0x6b414653UL, "AFS"},  {0x5346414fUL, "AFS"},
        {0x73757245UL, "Coda"}, {0x564cUL, "NCP"},
    };
    // statfs may give a 32-bit number sign-extended.
    const unsigned long wanted = static_cast<unsigned long>(magic) & 0xffffffffUL;
    // A CIFS number given as 0xffffffffff534d42 is 0xff534d42 by now and finds its entry.
    for (const auto &[number, name] : known) {
        if (number == wanted)
            return QString::fromLatin1(name);
    }
    return {};
}

QString networkFileSystemOf(const QString &folder)
{
    struct statfs about = {};
    // A folder that cannot be asked about counts as unknown, so FolderLock tries the folder itself
    // first.
    if (::statfs(QFile::encodeName(folder).constData(), &about) != 0)
        return {};
    return networkFileSystemNamed(long(about.f_type));
}
