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
