/*
 * Sets a fixed-size font and palette colours on the widgets handed in; each palette change starts
 * from a copy of the widget's own palette, so its other colours stay.
 */
#include "platform/classiclook.h"

#include <QPalette>
#include <QWidget>

QFont classicFont(bool bold)
{
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPixelSize(11);
    font.setBold(bold);
    return font;
}

void giveClassicLook(QWidget *window)
{
    window->setFont(classicFont(false));
    QPalette palette = window->palette();
    palette.setColor(QPalette::Window, QColor(0xC0, 0xC0, 0xC0));
    window->setPalette(palette);
    // A child widget leaves its background to its parent by default; this makes the silver show
    // there too.
    window->setAutoFillBackground(true);
}

void giveNavyText(QWidget *control)
{
    QPalette palette = control->palette();
    palette.setColor(QPalette::WindowText, QColor(0x00, 0x00, 0x80));
    control->setPalette(palette);
}
