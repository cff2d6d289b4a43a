#include "core/addressshown.h"

namespace {

// Far more than any list row shows, and laid out in well under a frame.
constexpr qsizetype shownEachEnd = 2048;

} // namespace

QString addressShown(const QString &text)
{
    if (text.isEmpty())
        return QStringLiteral("(пусто)");
    QString shown = text.size() > 2 * shownEachEnd
                        ? text.left(shownEachEnd) + QChar(0x2026) + text.right(shownEachEnd)
                        : text;
    for (QChar &c : shown)
        if (c.unicode() < 0x20 || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            c = QLatin1Char(' ');
    return shown;
}
