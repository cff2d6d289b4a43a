#include "history/addresstext.h"

#include "core/addresslength.h"

#include <QByteArray>

QString addressText(const QVariant &value)
{
    if (value.typeId() == QMetaType::QByteArray)
        return QStringLiteral("(двоичные данные, %1 байт)").arg(value.toByteArray().size());
    return value.toString();
}

namespace {

// Far longer than an address anyone types or follows (servers refuse requests past 8 to 64 KiB),
// and short enough that thousands of rows so long are held, searched and shown in a moment.
constexpr qsizetype keptWhole = 16 * 1024;
static_assert(keptWhole < maxAddressLength);
// What is kept of a longer row: enough to find it by, and to show it as a list shows it.
constexpr qsizetype keptOfLonger = 4096;

} // namespace

QString addressColumnRead()
{
    return QStringLiteral("substr(Address, 1, %1)").arg(keptWhole + 1);
}

QString addressHeld(const QString &read)
{
    if (read.size() <= keptWhole)
        return read;
    return read.left(keptOfLonger) + QChar(0x2026);
}
