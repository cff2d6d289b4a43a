/*
 * Turns database errors and program findings into the Russian text shown to the desk's user or the
 * administrator. serverSaid() first cuts an error down to its cause. That cause then fills the
 * last place of a longer sentence, as when ServerReader puts a LoginFailure's text into
 * serverUnreachable(). The functions keep no state and may be called in any order. A sentence that
 * promises something, such as addresses being kept or nothing being changed, relies on its caller
 * having made that true.
 */
#include "server/servermessages.h"

// The server's message without its severity and the statement it quotes: the same fault reads
// the same whichever statement met it.
QString serverSaid(const QString &databaseText)
{
    // PostgreSQL puts its LINE, DETAIL and HINT parts on further lines, so keeping the first line
    // drops the quoted statement. Empty input gives an empty string.
    QString said = databaseText.section(QLatin1Char('\n'), 0, 0).trimmed();
    for (const QLatin1String severity : {QLatin1String("ERROR:"), QLatin1String("FATAL:")}) {
        // Only a severity at the very start is cut: "ERROR:  relation "a" does not exist" becomes
        // "relation "a" does not exist", while "connection to server … failed: FATAL: …" keeps its
        // wording.
        if (said.startsWith(severity))
            said = said.mid(severity.size()).trimmed();
    }
    return said;
}

QString serverDriverMissing()
{
    return QStringLiteral("Не установлен драйвер PostgreSQL для Qt (пакет libqt6sql6-psql): "
                          "общая база адресов недоступна");
}

QString serverUnreachable(const QString &server, const QString &serverText)
{
    // Both texts go in with one arg() call, which fills the places in a single pass. With chained
    // calls, a "%2" inside the server's name would be taken for a place to fill.
    return QStringLiteral("Сервер адресов %1 недоступен: %2. Адреса сохраняются на этом "
                          "компьютере и будут записаны на сервер, когда он ответит.")
        .arg(server, serverText);
}

// Takes no server text because a stalled call has brought none back. The wording is constant for a
// given server, so ServerHistory's check each second finds it unchanged and does not signal it
// again.
QString serverNotAnswering(const QString &server)
{
    return QStringLiteral("Сервер адресов %1 не отвечает. Адреса сохраняются на этом компьютере и "
                          "будут записаны на сервер, когда он ответит.")
        .arg(server);
}

QString serverRefusedDesk(const QString &server, const QString &serverText)
{
    return QStringLiteral("Сервер адресов %1 не пускает это рабочее место: %2. Проверьте имя роли "
                          "и пароль (в ~/.pgpass или файле служб ~/.pg_service.conf), имя базы "
                          "и разрешения в pg_hba.conf сервера. Адреса сохраняются на этом "
                          "компьютере и будут записаны на сервер, когда он пустит.")
        .arg(server, serverText);
}

QString serverTableMissing(const QString &server, const QString &serverText)
{
    return QStringLiteral("На сервере адресов %1 нет таблицы адресов (%2). Создайте её командой: "
                          "zolanik-createdb --server 'строка подключения администратора'")
        .arg(server, serverText);
}

QString serverRightsMissing(const QString &server, const QString &serverText)
{
    return QStringLiteral("У этого рабочего места нет прав на таблицу адресов сервера %1 (%2). "
                          "Дайте роли право читать и добавлять строки: zolanik-createdb --server "
                          "'строка подключения администратора' --desk-role ИМЯ_РОЛИ")
        .arg(server, serverText);
}

// Speaks of a single address and, unlike serverTableRefusesRows(), promises no later writing.
QString serverRefusedRow(const QString &server, const QString &serverText)
{
    return QStringLiteral("Сервер адресов %1 не принял адрес: %2").arg(server, serverText);
}

QString serverTableRefusesRows(const QString &server, const QString &serverText)
{
    return QStringLiteral("Таблица адресов на сервере %1 не принимает новые строки: %2. Это "
                          "ошибка самой таблицы (её ключа или столбца), её должен исправить "
                          "администратор. Адреса сохраняются на этом компьютере и будут записаны "
                          "на сервер, когда таблица их примет.")
        .arg(server, serverText);
}

// Asks nobody to act, unlike serverTableRefusesRows(): writing is expected to resume when the
// server accepts it again.
QString serverTakesNoWrites(const QString &server, const QString &serverText)
{
    return QStringLiteral("Сервер адресов %1 не принимает записи: %2. Адреса сохраняются на этом "
                          "компьютере и будут записаны на сервер, когда он снова их примет.")
        .arg(server, serverText);
}

QString serverSettingUnusable(const QString &server, const QString &libpqText)
{
    return QStringLiteral("Строку подключения к серверу адресов %1 в ai.ini ([Database] Server) "
                          "нельзя использовать: %2. Адреса сохраняются на этом компьютере и будут "
                          "записаны на сервер, когда строку исправят.")
        .arg(server, libpqText);
}

// A clause in lower case without a full stop, since serverUnreachable() sets it after a colon and
// adds the stop itself. serverOutOfMemory() follows the same form.
QString serverNoAnswerInTime()
{
    return QStringLiteral("время ожидания ответа истекло");
}

QString serverOutOfMemory()
{
    return QStringLiteral("недостаточно памяти");
}

QString serverSettingUnreadable(const QString &section, const QString &key, const QString &why)
{
    return QStringLiteral("Строка подключения к серверу адресов в ai.ini ([%1] %2) "
                          "не читается: %3")
        .arg(section, key, why);
}

// Receives only where the password is written, never the connection string, so the message cannot
// repeat the password.
QString serverPasswordInSetting(const QString &server, const QString &section, const QString &key)
{
    return QStringLiteral("Пароль к серверу адресов %1 стоит в строке подключения, где его видит "
                          "каждый (в ai.ini: [%2] %3): уберите его оттуда и запишите в файл "
                          "~/.pgpass (или в файл служб ~/.pg_service.conf)")
        .arg(server, section, key);
}

// Names the keyword but not its value, which keeps the setting's contents out of the message.
QString serverSettingHasSemicolon(const QString &server, const QString &keyword)
{
    return QStringLiteral("Строка подключения к серверу адресов %1 в ai.ini: "
                          "значение %2 содержит ';', а драйвер его не принимает")
        .arg(server, keyword);
}

QString adminServerSaid(const QString &server, const QString &serverText)
{
    return QStringLiteral("Сервер %1 ответил: %2").arg(server, serverText);
}

QString adminCannotConnect(const QString &server, const QString &serverText)
{
    return QStringLiteral("Не удалось подключиться к серверу %1: %2").arg(server, serverText);
}

QString adminDatabaseNotUtf8(const QString &database, const QString &server,
                             const QString &encoding)
{
    // %1 stands twice, and one argument fills both: the database's name also completes the
    // createdb command. The closing words hold only if the encoding is checked before anything is
    // changed.
    return QStringLiteral("База %1 на сервере %2 хранит текст в кодировке %3, а "
                          "адреса нужно хранить в UTF-8: создайте базу заново "
                          "командой createdb -E UTF8 -T template0 %1. Ничего не "
                          "изменено.")
        .arg(database, server, encoding);
}

// Worded as a clause that fits after the colon in adminTableOfAnotherShape().
QString adminIdNotFilledByServer()
{
    return QStringLiteral("столбец id не заполняется сам");
}

QString adminTableOfAnotherShape(const QString &server, const QString &fault)
{
    return QStringLiteral("На сервере %1 уже есть таблица a, но не такая, какую читают "
                          "рабочие места (столбцы id и Address, по строке на адрес): %2. "
                          "Ничего не изменено: переименуйте её (ALTER TABLE a RENAME TO "
                          "...) или удалите и запустите zolanik-createdb --server снова.")
        .arg(server, fault);
}

QString adminRoleNameUnusable(const QString &role)
{
    // These words restate the rule for role names, so they must change together with the check
    // that applies it.
    return QStringLiteral("Имя роли «%1» не годится: только латинские буквы, цифры и '_', "
                          "не public, не none и не с pg_ в начале (такие имена сервер "
                          "оставляет себе)")
        .arg(role);
}

QString adminFileMissing(const QString &file)
{
    return QStringLiteral("Файл %1 не найден").arg(file);
}

QString adminFileNotAddresses(const QString &file, const QString &why)
{
    return QStringLiteral("Файл %1 не читается как база адресов: %2").arg(file, why);
}

QString adminRowWithNul(int row, const QString &file, const QString &rowShown)
{
    // The row number goes in first, and digits cannot form a new place marker. For row 7 the text
    // then begins "Строка 7 файла %2", and the second call fills the two places left, %2 and %3,
    // in one pass.
    return QStringLiteral("Строка %1 файла %2 содержит нулевой символ, такую "
                          "строку сервер хранить не может: она пропущена (%3)")
        .arg(row)
        .arg(file, rowShown);
}

// Tells the administrator that nothing was added, so it suits only an import that left no rows
// behind, even when rowsRead is above zero.
QString adminFileDamaged(const QString &file, int rowsRead, const QString &why)
{
    return QStringLiteral("Файл %1 повреждён: после строки %2 он не "
                          "читается (%3). На сервер ничего не добавлено.")
        .arg(file)
        .arg(rowsRead)
        .arg(why);
}
