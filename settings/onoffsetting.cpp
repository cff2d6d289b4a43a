/*
 * Reads a switch as text and matches it, trimmed and in lower case, against a fixed list of words,
 * so an unreadable file leaves the feature on.
 */
#include "settings/onoffsetting.h"

#include "settings/inifile.h"

#include <QStringList>

bool turnedOff(const IniFile &file, const QByteArray &section, const QByteArray &key)
{
    static const QStringList off = {QStringLiteral("0"), QStringLiteral("no"),
                                    QStringLiteral("false"), QStringLiteral("off"),
                                    QStringLiteral("нет")};
    const QByteArray value = file.readString(section, key, QByteArray());
    return off.contains(QString::fromUtf8(value).trimmed().toLower());
}
