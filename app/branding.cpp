/*
 * Sets the desktop file name and window icon, using the built-in picture when the icon theme has
 * none.
 */
#include "app/branding.h"

#include <QGuiApplication>
#include <QIcon>

void brandApplication()
{
    QGuiApplication::setDesktopFileName(QString::fromLatin1(applicationId));
    QGuiApplication::setWindowIcon(
        QIcon::fromTheme(QString::fromLatin1(applicationId),
                         QIcon(QStringLiteral(":/zolanik/org.zolanik.Zolanik.png"))));
}
