#include "platform/rendering.h"

#include "platform/displayserver.h"

#include <QCoreApplication>
#include <QDir>
#include <QStringList>

#include <unistd.h>

namespace {

bool gpuRenderNodeUsable()
{
    const QDir devices(QStringLiteral("/dev/dri"));
    const QStringList nodes =
        devices.entryList({QStringLiteral("renderD*")}, QDir::System | QDir::NoDotAndDotDot);
    for (const QString &node : nodes) {
        if (::access(QFile::encodeName(devices.filePath(node)).constData(), R_OK | W_OK) == 0)
            return true;
    }
    return false;
}

bool onX11()
{
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    return !qEnvironmentVariableIsEmpty("DISPLAY") &&
           (platform.isEmpty() || platform.startsWith("xcb"));
}

// Qt picks Wayland when told to, or on its own in a Wayland session.
bool mayUseWayland()
{
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    return platform.isEmpty() ? !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")
                              : platform.startsWith("wayland");
}

void setUnlessSet(const char *variable, const QByteArray &value)
{
    if (qEnvironmentVariableIsEmpty(variable))
        qputenv(variable, value);
}

// The web engine's start-up log describes its OpenGL context, asking for one that software
// drawing never made: turned on (as anyone debugging the engine does), it takes the program down.
// The environment's rules come last of all of Qt's, and the last rule that matches wins.
void keepEngineContextLogOff()
{
    QByteArray rules = qgetenv("QT_LOGGING_RULES");
    const QByteArray off = "qt.webenginecontext=false";
    if (rules.endsWith(off))
        return;
    qputenv("QT_LOGGING_RULES", rules.isEmpty() ? off : rules + ';' + off);
}

QtMessageHandler shownBefore = nullptr;

// Software drawing is the program's own choice, and Qt says so as if it were a fault: the web
// engine at every start (and an empty line after it); Qt WebEngine 6.8, which asks OpenGL and then
// Vulkan which GPU there is, when neither may be loaded; the Wayland plugin when it is told to load
// no GL buffer integration. Nothing for a user to read.
bool noticeOfSoftwareDrawing(const QMessageLogContext &context, const QString &message)
{
    static const QStringList notices = {
        QStringLiteral("No suitable graphics backend found"),
        QStringLiteral(
            "QXcbIntegration: Cannot create platform OpenGL context, neither GLX nor EGL "
            "are enabled"),
        QStringLiteral("QXcbIntegration: Cannot create platform offscreen surface, neither GLX nor "
                       "EGL are enabled"),
        QStringLiteral("QRhiGles2: Failed to create temporary context"),
        QStringLiteral("QRhiGles2: Failed to create context"),
        QStringLiteral("Failed to create platform Vulkan instance"),
        QStringLiteral("Unable to detect GPU vendor."),
    };
    const QString trimmed = message.trimmed();
    if (notices.contains(trimmed) ||
        trimmed.startsWith(QLatin1String("Failed to create Vulkan instance")))
        return true;
    return qstrcmp(context.category, "qt.qpa.wayland") == 0 &&
           qgetenv("QT_WAYLAND_CLIENT_BUFFER_INTEGRATION") == "none" &&
           (message.startsWith(QLatin1String("Failed to load client buffer integration")) ||
            message.startsWith(QLatin1String("Available client buffer integrations")));
}

void dropSoftwareDrawingNotice(QtMsgType type, const QMessageLogContext &context,
                               const QString &message)
{
    if (!noticeOfSoftwareDrawing(context, message))
        shownBefore(type, context, message);
}

} // namespace

Rendering chooseRendering(const RenderingFacts &facts)
{
    if (facts.requested == "software")
        return Rendering::Software;
    if (facts.requested == "gpu")
        return Rendering::Gpu;
    if (facts.quickBackend == "software" || facts.glForcedSoftware)
        return Rendering::Software;
    return facts.gpuDevice && facts.directRendering ? Rendering::Gpu : Rendering::Software;
}

RenderingFacts gatherRenderingFacts()
{
    RenderingFacts facts;
    facts.requested = qgetenv("ZOLANIK_RENDERING").trimmed().toLower();
    facts.quickBackend = qgetenv("QT_QUICK_BACKEND");
    // Read as Mesa reads it.
    const QByteArray forced = qgetenv("LIBGL_ALWAYS_SOFTWARE").trimmed().toLower();
    facts.glForcedSoftware = forced == "1" || forced == "true" || forced == "yes";
    facts.gpuDevice = gpuRenderNodeUsable();
    // The server is asked only when there is a GPU to render on.
    facts.directRendering = !facts.gpuDevice || !onX11() || xServerRendersDirectly(nullptr);
    return facts;
}

void applyRendering(Rendering rendering)
{
    if (rendering == Rendering::Gpu) {
        // Web content and the window that shows it share GL resources.
        QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
        return;
    }
    setUnlessSet("QT_QUICK_BACKEND", "software");
    // Not even probed: loading the GL driver alone costs more than the window's whole start.
    setUnlessSet("QT_XCB_GL_INTEGRATION", "none");
    // Qt's Wayland plugin has its own switch (a name no plugin has makes it load none), but
    // draws window frames only with a GL buffer integration: only where the compositor draws
    // them can the driver stay unloaded without leaving windows bare.
    if (mayUseWayland() && compositorDrawsWindowFrames(nullptr))
        setUnlessSet("QT_WAYLAND_CLIENT_BUFFER_INTEGRATION", "none");
    keepEngineContextLogOff();
    shownBefore = qInstallMessageHandler(dropSoftwareDrawingNotice);
}

bool rendersInSoftware()
{
    return qgetenv("QT_QUICK_BACKEND") == "software";
}
