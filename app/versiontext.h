#pragma once

#include <QString>

// What `zolanik --version` prints: the program's version, Qt's, and the web engine's with the
// Chromium it is based on and the security fixes it carries.
QString versionText();

// Whether the command line asks for the version and nothing else.
bool asksForVersion(int argc, char **argv);
