#pragma once

#include <QString>

// The origin ("https://host:port") to which a connection may be readied ahead of a click on the
// address, or the empty text: only a web (http or https) address that the program would open
// itself, with no name or password in it.
QString connectAheadOrigin(const QString &address);
