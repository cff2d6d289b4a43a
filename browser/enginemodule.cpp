#include "browser/enginemodule.h"

#include "browser/paneengine.h"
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

struct EngineModule
{
    CreatePaneEngine create = nullptr;
    WarmUpEngine warmUp = nullptr;
    ConnectAheadTo connectAhead = nullptr;
    SpellCheck spellCheck = nullptr;
};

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

EngineModule &loadedModule()
{
    static EngineModule module;
    return module;
}

const EngineModule &engineModule()
{
    EngineModule &module = loadedModule();
    if (!module.create) {
        QLibrary library(engineModulePath());
        loadEngineLibrary(library);
        const auto create =
            reinterpret_cast<CreatePaneEngine>(library.resolve(createPaneEngineSymbol));
        const auto warmUp = reinterpret_cast<WarmUpEngine>(library.resolve(warmUpEngineSymbol));
        const auto connectAhead =
            reinterpret_cast<ConnectAheadTo>(library.resolve(connectAheadSymbol));
        const auto spellCheck = reinterpret_cast<SpellCheck>(library.resolve(spellCheckSymbol));
        if (!create || !warmUp || !connectAhead || !spellCheck)
            throw Exception(QStringLiteral("Не загружается модуль движка страниц: %1")
                                .arg(library.errorString()));
        spellCheck(spellChecking);
        module = {create, warmUp, connectAhead, spellCheck};
    }
    return module;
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
    return engineModule().create(parent);
}

bool warmUpEngineStep(QObject *owner, int step)
{
    return engineModule().warmUp(owner, step);
}

void connectAheadIfLoaded(const QStringList &origins)
{
    if (const EngineModule &module = loadedModule(); module.connectAhead)
        module.connectAhead(origins);
}

void checkSpelling(bool on)
{
    spellChecking = on;
    if (const EngineModule &module = loadedModule(); module.spellCheck)
        module.spellCheck(on);
}

QString engineVersionText()
{
    QLibrary library(engineModulePath());
    const auto version = reinterpret_cast<EngineVersion>(library.resolve(engineVersionSymbol));
    if (!version)
        return QStringLiteral("модуль движка страниц не загружается: %1")
            .arg(library.errorString());
    return QString::fromUtf8(version());
}
