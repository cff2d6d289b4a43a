/*
 * Turns stored values into text and bounds how much of an overlong one is kept.
 */
#include "history/addresstext.h"

#include "core/addresslength.h"

#include <QByteArray>

QString addressText(const QVariant &value)
{
    if (value.typeId() == QMetaType::QByteArray)
        return QStringLiteral("(двоичные данные, %1 байт)").arg(value.toByteArray().size());
    return value.toString();
}

QString addressColumnRead()
{
    return QStringLiteral("substr(Address, 1, %1)").arg(maxAddressLength + 1);
}

QString addressHeld(const QString &read)
{
    constexpr qsizetype keptOfOverlong = 4096;
    if (read.size() <= maxAddressLength)
        return read;
    // At most 4096 UTF-16 units and an ellipsis, 4097 in all; the ellipsis marks the cut.
    return read.left(keptOfOverlong) + QChar(0x2026);
}
