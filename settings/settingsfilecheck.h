#pragma once

#include <QString>

// Why the settings file at path cannot be read although something stands there (a folder, a pipe,
// a device, a file the user may not read, a folder that does not answer); empty when it reads, or
// is simply missing. Never waits long on a folder that does not answer.
QString whySettingsUnreadable(const QString &path);
// The settings file's folder does not answer (a share whose server stopped): nothing was read.
QString settingsFolderSilent(const QString &path);
