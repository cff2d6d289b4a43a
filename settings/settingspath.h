#pragma once

#include <QString>

// The settings file's path: the working directory as it is now, then "/ai.ini". Built once at
// start-up, so a later change of directory does not move the file.
QString settingsPathInWorkingDirectory();
