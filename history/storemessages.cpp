/*
 * Builds the Russian messages about addresses that were refused, are kept in memory, wait for
 * another server or are about to be lost. Each function only formats and returns its text, with
 * the caller's address, count or failure put in.
 */
#include "history/storemessages.h"

#include <QStringList>

QString storeKeptAddressRefused(const QString &address, const QString &failure)
{
    // Both texts go in with one arg call, so a percent sign and digit inside the address are not
    // taken for the failure's place.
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
    // QMap walks its keys in sorted order, so the same servers are listed the same way each time:
    // {a: 2, b: 1} gives "a (адресов: 2); b (адресов: 1)".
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
