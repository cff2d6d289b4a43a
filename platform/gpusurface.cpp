#include "platform/gpusurface.h"

#include "platform/rendering.h"

#include <QGuiApplication>
#include <QOpenGLWidget>

void giveGpuSurface(QWidget *window)
{
    const QString platform = QGuiApplication::platformName();
    if (platform == QLatin1String("offscreen") || platform == QLatin1String("minimal") ||
        rendersInSoftware())
        return;
    // Qt picks a window's surface from the widgets inside it when the native window is made; a
    // texture-based child, even a hidden one, makes it a GPU surface from the start.
    auto *surface = new QOpenGLWidget(window);
    surface->setObjectName(QStringLiteral("gpuSurface"));
    surface->hide();
}
