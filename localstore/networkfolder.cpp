/*
 * Resolves the database path to its real file, asks what network file system holds that file's
 * folder, and words a warning from the answer.
 */
#include "localstore/networkfolder.h"

#include "core/networkfilesystem.h"

#include <QFileInfo>

QString networkFolderWarning(const QString &databasePath)
{
    // A link's file is where the locks are taken: its folder is asked, not the link's.
    const QString file = QFileInfo(databasePath).canonicalFilePath();
    // The canonical path is empty when the file does not exist yet; the folder of the path as
    // given is then checked instead.
    const QString kind =
        networkFileSystemOf(QFileInfo(file.isEmpty() ? databasePath : file).absolutePath());
    if (kind.isEmpty())
        return {};
    // A path that resolves to itself shows just the file name; one reached through a link also
    // names its target, which explains a warning about a seemingly local file.
    return QStringLiteral(
               "Файл адресов %1 лежит в сетевой папке (%2). Если с ним работают "
               "несколько компьютеров, он может испортиться: блокировки файла по сети "
               "ненадёжны. Для общей истории адресов укажите сервер PostgreSQL в ai.ini: "
               "раздел [Database], ключ Server.")
        .arg(
            file.isEmpty() || QFileInfo(databasePath).absoluteFilePath() == file
                ? QFileInfo(databasePath).fileName()
                : QStringLiteral("%1 (ссылка на %2)").arg(QFileInfo(databasePath).fileName(), file),
            kind);
}
