/*
 * Words the Russian messages for what can go wrong with the address server. serverSaid() first
 * trims the raw database text, and the other functions set that text and the server's name into a
 * sentence. ServerConnection picks the sentence by SQLSTATE or log-in failure and throws it, while
 * ServerHistory uses the one for a stalled statement. Where the address is kept for a later try,
 * the sentence says so.
 */
#include "server/servermessages.h"

// The server's message without its severity and the statement it quotes: the same fault reads
// the same whichever statement met it.
QString serverSaid(const QString &databaseText)
{
    QString said = databaseText.section(QLatin1Char('\n'), 0, 0).trimmed();
    // A severity is cut only at the very start. In "connection to server failed: FATAL:  28P01:
    // ..." it stays, and loginFailureOf() relies on the colon before the state to find it.
    for (const QLatin1String severity : {QLatin1String("ERROR:"), QLatin1String("FATAL:")}) {
        if (said.startsWith(severity))
            said = said.mid(severity.size()).trimmed();
    }
    return said;
}

// Thrown as a plain Exception before any attempt to connect, so there is no server text to quote.
QString serverDriverMissing()
{
    return QStringLiteral("Не установлен драйвер PostgreSQL для Qt (пакет libqt6sql6-psql): "
                          "общая база адресов недоступна");
}

QString serverUnreachable(const QString &server, const QString &serverText)
{
    // Both values go into one arg() call, so a "%1" or "%2" inside the server's name or text is
    // left as it is; chained calls would replace it.
    return QStringLiteral("Сервер адресов %1 недоступен: %2. Адреса сохраняются на этом "
                          "компьютере и будут записаны на сервер, когда он ответит.")
        .arg(server, serverText);
}

// Takes no server text since the stalled statement has returned none. The wording stays the same
// from one stall check to the next, so tellReachability() does not signal again.
QString serverNotAnswering(const QString &server)
{
    return QStringLiteral("Сервер адресов %1 не отвечает. Адреса сохраняются на этом компьютере и "
                          "будут записаны на сервер, когда он ответит.")
        .arg(server);
}

// The advice follows the states that refusesDesk() accepts: class 28 for role, password or
// pg_hba.conf, and 3D000 for a missing database.
QString serverRefusedDesk(const QString &server, const QString &serverText)
{
    return QStringLiteral("Сервер адресов %1 не пускает это рабочее место: %2. Проверьте имя роли "
                          "и пароль (в ~/.pgpass или файле служб ~/.pg_service.conf), имя базы "
                          "и разрешения в pg_hba.conf сервера. Адреса сохраняются на этом "
                          "компьютере и будут записаны на сервер, когда он пустит.")
        .arg(server, serverText);
}

// Chosen for 42P01 and also for 42703, a missing column, so the quoted text tells which one it
// was.
QString serverTableMissing(const QString &server, const QString &serverText)
{
    return QStringLiteral("На сервере адресов %1 нет таблицы адресов (%2). Создайте её командой: "
                          "zolanik-createdb --server 'строка подключения администратора'")
        .arg(server, serverText);
}

// Chosen for 42501 from a statement; the same state at log-in leads to serverRefusedDesk()
// instead.
QString serverRightsMissing(const QString &server, const QString &serverText)
{
    return QStringLiteral("У этого рабочего места нет прав на таблицу адресов сервера %1 (%2). "
                          "Дайте роли право читать и добавлять строки: zolanik-createdb --server "
                          "'строка подключения администратора' --desk-role ИМЯ_РОЛИ")
        .arg(server, serverText);
}

// Promises no later write, unlike its neighbours: it covers data errors such as a NUL in the
// address, which no retry can cure.
QString serverRefusedRow(const QString &server, const QString &serverText)
{
    return QStringLiteral("Сервер адресов %1 не принял адрес: %2").arg(server, serverText);
}

// Covers class 23 and 22001, which throwFailure() tests before the rest of class 22; otherwise a
// value too long for its column would be blamed on the address.
QString serverTableRefusesRows(const QString &server, const QString &serverText)
{
    return QStringLiteral("Таблица адресов на сервере %1 не принимает новые строки: %2. Это "
                          "ошибка самой таблицы (её ключа или столбца), её должен исправить "
                          "администратор. Адреса сохраняются на этом компьютере и будут записаны "
                          "на сервер, когда таблица их примет.")
        .arg(server, serverText);
}

QString serverTakesNoWrites(const QString &server, const QString &serverText)
{
    return QStringLiteral("Сервер адресов %1 не принимает записи: %2. Адреса сохраняются на этом "
                          "компьютере и будут записаны на сервер, когда он снова их примет.")
        .arg(server, serverText);
}

// The quoted words come from libpq, as no host had been tried when the setting failed.
QString serverSettingUnusable(const QString &server, const QString &libpqText)
{
    return QStringLiteral("Строку подключения к серверу адресов %1 в ai.ini ([Database] Server) "
                          "нельзя использовать: %2. Адреса сохраняются на этом компьютере и будут "
                          "записаны на сервер, когда строку исправят.")
        .arg(server, libpqText);
}
