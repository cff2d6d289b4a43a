#pragma once

#include <QString>

// What the program says about the address server, naming it and what to do.
QString serverDriverMissing();
QString serverUnreachable(const QString &server, const QString &serverText);
QString serverTableMissing(const QString &server, const QString &serverText);
QString serverRightsMissing(const QString &server, const QString &serverText);
QString serverRefusedRow(const QString &server, const QString &serverText);
