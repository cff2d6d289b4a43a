#include "history/addresstext.h"

#include <QByteArray>

QString addressText(const QVariant &value)
{
    if (value.typeId() == QMetaType::QByteArray)
        return QStringLiteral("(двоичные данные, %1 байт)").arg(value.toByteArray().size());
    return value.toString();
}

QString addressShown(const QString &text)
{
    if (text.isEmpty())
        return QStringLiteral("(пусто)");
    QString shown = text;
    for (QChar &c : shown)
        if (c.unicode() < 0x20 || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            c = QLatin1Char(' ');
    return shown;
}
