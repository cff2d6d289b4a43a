/*
 * Records a folder's identity at construction and compares it with what the path names at each
 * later check.
 */
#include "core/folderidentity.h"

FolderIdentity::FolderIdentity(QString path)
    : m_path(std::move(path)), m_identity(FileIdentity::folderAt(m_path))
{
}

QString FolderIdentity::replaced() const
{
    // A path that now names nothing gives no identity, which differs from the recorded one and
    // counts as replaced.
    if (!m_identity || FileIdentity::at(m_path) == m_identity)
        return {};
    return QStringLiteral("Папка %1 уже не та, в которой программа была запущена (общая папка "
                          "отключена, или на её месте теперь другая)")
        .arg(m_path);
}
