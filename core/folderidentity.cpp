#include "core/folderidentity.h"

#include <QFile>

#include <sys/stat.h>

FolderIdentity::FolderIdentity(QString path) : m_path(std::move(path))
{
    struct stat status = {};
    if (::stat(QFile::encodeName(m_path).constData(), &status) == 0 && S_ISDIR(status.st_mode)) {
        m_known = true;
        m_device = status.st_dev;
        m_inode = status.st_ino;
    }
}

QString FolderIdentity::replaced() const
{
    if (!m_known)
        return {};
    struct stat status = {};
    if (::stat(QFile::encodeName(m_path).constData(), &status) == 0 && status.st_dev == m_device &&
        status.st_ino == m_inode)
        return {};
    return QStringLiteral("Папка %1 уже не та, в которой программа была запущена (общая папка "
                          "отключена, или на её месте теперь другая)")
        .arg(m_path);
}
