/*
 * Builds the user-facing Russian sentences about db1.mdb, each a fixed template filled with the
 * caller's folder, address or database text. The functions keep no state and only return the
 * string, so showing it is up to the caller.
 */
#include "localstore/filemessages.h"

QString storeFileMissing(const QString &folder)
{
    return QStringLiteral("Файл базы адресов db1.mdb не найден в папке %1").arg(folder);
}

// Says that addresses are held back rather than written, since writing could create a db1.mdb in a
// folder that merely took the old one's place.
QString storeWorkingFolderReplaced(const QString &folder)
{
    return QStringLiteral("Папка %1 уже не та, в которой программа была запущена (общая папка "
                          "отключена, или на её месте теперь другая): адреса не записываются в "
                          "db1.mdb, чтобы не создать его в чужой папке, и ждут. Запустите "
                          "программу снова, когда папка будет доступна.")
        .arg(folder);
}

QString storeFolderSilentMark()
{
    // Both silent-folder messages insert this text, so rewording it here keeps them and any search
    // for the mark in step.
    return QStringLiteral("не отвечает");
}

QString storeFolderSilent(const QString &address, const QString &folder)
{
    // The placeholders follow the sentence, not the parameter order: %1 is the folder, %2 the
    // mark, %3 the address. One arg call fills all three in a single pass, so a "%1" inside an
    // address or folder name stays as it is; chained calls could replace it.
    return QStringLiteral("Папка %1 %2 (общая папка, сервер которой не отвечает?): адрес %3 "
                          "открыт и будет записан в db1.mdb, как только она ответит, пока "
                          "программа открыта.")
        .arg(folder, storeFolderSilentMark(), address);
}

QString storeListFolderSilent(const QString &folder)
{
    return QStringLiteral("Папка %1 %2 (общая папка, сервер которой не отвечает?): список адресов "
                          "не прочитан. Попробуйте ещё раз, когда она ответит.")
        .arg(folder, storeFolderSilentMark());
}

QString storeCannotOpen(const QString &databaseText)
{
    return QStringLiteral("Не удаётся открыть базу адресов db1.mdb: %1").arg(databaseText);
}

QString storeRefused(const QString &databaseText)
{
    return QStringLiteral("База адресов db1.mdb не выполнила запрос: %1").arg(databaseText);
}

QString storeFieldMissing(const QString &queryName, const QString &fieldName)
{
    return QStringLiteral("%1: в базе адресов нет поля '%2'").arg(queryName, fieldName);
}

QString storeAddressStillWaiting(const QString &address, const QString &failure)
{
    // The failure text follows the closing full stop, so it has to read as a sentence of its own.
    return QStringLiteral("Адрес %1 пока не запомнен: база адресов db1.mdb недоступна. Адрес "
                          "сохранён и будет записан в базу, когда она освободится. %2")
        .arg(address, failure);
}
