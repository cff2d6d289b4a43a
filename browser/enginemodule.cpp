#include "browser/enginemodule.h"

#include "browser/paneengine.h"
#include "platform/exception.h"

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
};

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

const EngineModule &engineModule()
{
    static EngineModule module;
    if (!module.create) {
        ensureGlobalShareContext();
        QLibrary library(engineModulePath());
        const auto create =
            reinterpret_cast<CreatePaneEngine>(library.resolve(createPaneEngineSymbol));
        const auto warmUp = reinterpret_cast<WarmUpEngine>(library.resolve(warmUpEngineSymbol));
        if (!create || !warmUp)
            throw Exception(QStringLiteral("Не загружается модуль движка страниц: %1")
                                .arg(library.errorString()));
        module = {create, warmUp};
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
