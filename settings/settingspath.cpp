/*
 * Builds the settings path from the current directory at each call.
 */
#include "settings/settingspath.h"

#include <QDir>

QString settingsPathInWorkingDirectory()
{
    return QDir::currentPath() + QStringLiteral("/ai.ini");
}
