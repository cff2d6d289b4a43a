#pragma once

#include <QByteArray>

class IniFile;

// Whether the key says "off" ("0", "no", "false", "off", "нет", in any case, blanks around
// ignored). Anything else, and a missing key, leaves the feature on.
bool turnedOff(const IniFile &file, const QByteArray &section, const QByteArray &key);
