#include "browser/enginemodule.h"

#include "browser/engineinterface.h"
#include "core/exception.h"
#include "platform/rendering.h"

#include <QCoreApplication>
#include <QLibrary>
#include <QOpenGLContext>

// Qt's own hook for the context that every GL context of the process shares with; the web engine
// needs it before it is loaded.
QT_BEGIN_NAMESPACE
Q_GUI_EXPORT QOpenGLContext *qt_gl_global_share_context();
Q_GUI_EXPORT void qt_gl_set_global_share_context(QOpenGLContext *context);
QT_END_NAMESPACE

namespace {

EngineInterface *loaded = nullptr;
bool spellChecking = true; // what the engine is given once it is loaded

// The program makes it at start-up (Qt::AA_ShareOpenGLContexts); a host that did not gets one
// here, before the engine is loaded.
void ensureGlobalShareContext()
{
    if (qt_gl_global_share_context())
        return;
    auto *context = new QOpenGLContext(QCoreApplication::instance());
    context->setFormat(QSurfaceFormat::defaultFormat());
    context->create();
    qt_gl_set_global_share_context(context);
}

QtMessageHandler programsMessageHandler = nullptr;

// Drawing in software there is no GL context to share, but the engine's library, as it loads, says
// at length that one should have been made.
void withoutShareContextAdvice(QtMsgType type, const QMessageLogContext &context,
                               const QString &message)
{
    if (!message.contains(QLatin1String("Qt::AA_ShareOpenGLContexts")))
        programsMessageHandler(type, context, message);
}

void loadEngineLibrary(QLibrary &library)
{
    if (!rendersInSoftware()) {
        ensureGlobalShareContext();
        library.load();
        return;
    }
    programsMessageHandler = qInstallMessageHandler(withoutShareContextAdvice);
    library.load();
    qInstallMessageHandler(programsMessageHandler);
}

// The module's interface, or why there is none.
EngineInterface *interfaceOf(QLibrary &library, QString *why)
{
    const auto entry = reinterpret_cast<EngineEntry>(library.resolve(engineEntrySymbol));
    EngineInterface *engine = entry ? entry(engineInterfaceId) : nullptr;
    if (!engine)
        *why = library.isLoaded()
                   ? QStringLiteral("%1 собран с другой версией программы").arg(library.fileName())
                   : library.errorString();
    return engine;
}

EngineInterface &engineModule()
{
    if (!loaded) {
        QLibrary library(engineModulePath());
        loadEngineLibrary(library);
        QString why;
        EngineInterface *engine = interfaceOf(library, &why);
        if (!engine)
            throw Exception(QStringLiteral("Не загружается модуль движка страниц: %1").arg(why));
        engine->checkSpelling(spellChecking);
        loaded = engine;
    }
    return *loaded;
}

} // namespace

QString engineModulePath()
{
    return QCoreApplication::applicationDirPath() +
           QStringLiteral("/../" ZOLANIK_MODULE_DIR "/libzolanik-webengine.so");
}

void loadEngineModule()
{
    engineModule();
}

PaneEngine *createPaneEngine(QWidget *parent)
{
    return engineModule().createPane(parent);
}

bool warmUpEngineStep(QObject *owner, int step)
{
    return engineModule().warmUp(owner, step);
}

void connectAheadIfLoaded(const QStringList &origins)
{
    if (loaded)
        loaded->connectAhead(origins);
}

void checkSpelling(bool on)
{
    spellChecking = on;
    if (loaded)
        loaded->checkSpelling(on);
}

QString engineVersionText()
{
    QLibrary library(engineModulePath());
    QString why;
    const EngineInterface *engine = interfaceOf(library, &why);
    if (!engine)
        return QStringLiteral("модуль движка страниц не загружается: %1").arg(why);
    return engine->version();
}
