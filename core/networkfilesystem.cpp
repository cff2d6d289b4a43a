#include "core/networkfilesystem.h"

#include <QFile>

#include <sys/vfs.h>

QString networkFileSystemNamed(long magic)
{
    // From linux/magic.h and the file systems' own sources.
    switch (static_cast<unsigned long>(magic) & 0xffffffffUL) {
    case 0x6969UL:
        return QStringLiteral("NFS");
    case 0x517bUL:
        return QStringLiteral("SMB");
    case 0xff534d42UL:
        return QStringLiteral("CIFS");
    case 0xfe534d42UL:
        return QStringLiteral("SMB2");
    case 0x65735546UL:
        return QStringLiteral("FUSE");
    case 0x01021997UL:
        return QStringLiteral("9P");
    case 0x00c36400UL:
        return QStringLiteral("Ceph");
    case 0x6b414653UL:
    case 0x5346414fUL:
        return QStringLiteral("AFS");
    case 0x73757245UL:
        return QStringLiteral("Coda");
    case 0x564cUL:
        return QStringLiteral("NCP");
    default:
        return {};
    }
}

QString networkFileSystemOf(const QString &folder)
{
    struct statfs about = {};
    if (::statfs(QFile::encodeName(folder).constData(), &about) != 0)
        return {};
    return networkFileSystemNamed(long(about.f_type));
}
