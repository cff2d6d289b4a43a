#include "history/storemessages.h"

#include <QStringList>

QString storeFileMissing(const QString &folder)
{
    return QStringLiteral("Файл базы адресов db1.mdb не найден в папке %1").arg(folder);
}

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
    return QStringLiteral("не отвечает");
}

QString storeFolderSilent(const QString &address, const QString &folder)
{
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
    return QStringLiteral("Адрес %1 пока не запомнен: база адресов db1.mdb недоступна. Адрес "
                          "сохранён и будет записан в базу, когда она освободится. %2")
        .arg(address, failure);
}

QString storeKeptAddressRefused(const QString &address, const QString &failure)
{
    return QStringLiteral("Адрес %1 не запомнен: %2").arg(address, failure);
}

QString storeAddressOnlyInMemory(const QString &address, const QString &failure)
{
    return QStringLiteral("Адрес %1 не удалось сохранить на диске (%2). Он будет записан в базу "
                          "адресов, пока программа открыта, и сохранён на диске, как только это "
                          "станет возможно.")
        .arg(address, failure);
}

QString storeWaitingForOtherServers(const QMap<QString, int> &others)
{
    QStringList each;
    for (auto it = others.cbegin(); it != others.cend(); ++it)
        each.append(QStringLiteral("%1 (адресов: %2)").arg(it.key()).arg(it.value()));
    return QStringLiteral("Адреса, подтверждённые для другого сервера адресов, ждут его и сюда не "
                          "записываются: %1. Они будут записаны, когда в ai.ini ([Database] "
                          "Server) снова будет назван этот сервер.")
        .arg(each.join(QStringLiteral("; ")));
}

QString storeAddressesLostAtClose(int lost)
{
    return QStringLiteral("Адреса, не записанные ни в базу адресов, ни на диск (адресов: %1), "
                          "будут потеряны: программа закрывается, а сохранить их на диске так и "
                          "не удалось.")
        .arg(lost);
}

QString storeQueueUnusable(const QString &problem)
{
    return QStringLiteral(
               "Очередь адресов, ещё не записанных в базу, недоступна: %1. Подтверждённые "
               "адреса будут записаны в базу, пока программа открыта.")
        .arg(problem);
}
