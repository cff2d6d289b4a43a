#pragma once

#include <QString>

// The server's message without its severity and the statement it quotes: the same fault reads
// the same whichever statement met it.
QString serverSaid(const QString &databaseText);

// What the program says about the address server, naming it and what to do.
QString serverDriverMissing();
QString serverUnreachable(const QString &server, const QString &serverText);
QString serverNotAnswering(const QString &server);
QString serverRefusedDesk(const QString &server, const QString &serverText);
QString serverTableMissing(const QString &server, const QString &serverText);
QString serverRightsMissing(const QString &server, const QString &serverText);
QString serverRefusedRow(const QString &server, const QString &serverText);
QString serverTableRefusesRows(const QString &server, const QString &serverText);
QString serverTakesNoWrites(const QString &server, const QString &serverText);
QString serverSettingUnusable(const QString &server, const QString &libpqText);

// libpq's own words for what it cannot say itself.
QString serverNoAnswerInTime();
QString serverOutOfMemory();

// What the setting in ai.ini is told, naming where it is written.
QString serverSettingUnreadable(const QString &section, const QString &key, const QString &why);
QString serverPasswordInSetting(const QString &server, const QString &section, const QString &key);
QString serverSettingHasSemicolon(const QString &server, const QString &keyword);

// What the administrator's tool says: what the server said, and what was done.
QString adminServerSaid(const QString &server, const QString &serverText);
QString adminCannotConnect(const QString &server, const QString &serverText);
QString adminDatabaseNotUtf8(const QString &database, const QString &server,
                             const QString &encoding);
QString adminIdNotFilledByServer();
QString adminTableOfAnotherShape(const QString &server, const QString &fault);
QString adminRoleNameUnusable(const QString &role);
QString adminFileMissing(const QString &file);
QString adminFileNotAddresses(const QString &file, const QString &why);
QString adminRowWithNul(int row, const QString &file, const QString &rowShown);
QString adminFileDamaged(const QString &file, int rowsRead, const QString &why);
