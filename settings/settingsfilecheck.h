#pragma once

#include <QString>

// Why the settings file at path cannot be read although something stands there (a folder, a pipe,
// a device, a file the user may not read); empty when it reads, or is simply missing.
QString whySettingsUnreadable(const QString &path);
