/*
 * Turns the file system kind reported for the database's folder into a warning, or into an empty
 * string when none is reported.
 */
#include "history/networkfolder.h"

#include "core/networkfilesystem.h"

#include <QFileInfo>

QString networkFolderWarning(const QString &databasePath)
{
    // Only the folder is examined; a relative path is resolved against the working folder first.
    const QString kind = networkFileSystemOf(QFileInfo(databasePath).absolutePath());
    if (kind.isEmpty())
        return {};
    return QStringLiteral(
               "Файл адресов %1 лежит в сетевой папке (%2). Если с ним работают "
               "несколько компьютеров, он может испортиться: блокировки файла по сети "
               "ненадёжны. Для общей истории адресов укажите сервер PostgreSQL в ai.ini: "
               "раздел [Database], ключ Server.")
        .arg(QFileInfo(databasePath).fileName(), kind);
}
