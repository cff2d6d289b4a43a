#pragma once

#include <QByteArray>
#include <QString>

// A desk's ai.ini with a bookmark and a search, its addresses kept on the server the connection
// string names.
QByteArray settingsNaming(const QString &server);
