#include "enginemodule.h"

#include "exception.h"
#include "paneengine.h"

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

// Made only now, at the first page, so that start-up loads no GL driver.
void ensureGlobalShareContext()
{
    if (qt_gl_global_share_context())
        return;
    auto *context = new QOpenGLContext(QCoreApplication::instance());
    context->setFormat(QSurfaceFormat::defaultFormat());
    context->create();
    qt_gl_set_global_share_context(context);
}

} // namespace

QString engineModulePath()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/../lib/libzolanik-webengine.so");
}

PaneEngine *createPaneEngine(QWidget *parent)
{
    static CreatePaneEngine create = nullptr;
    if (!create) {
        ensureGlobalShareContext();
        QLibrary module(engineModulePath());
        create = reinterpret_cast<CreatePaneEngine>(module.resolve(createPaneEngineSymbol));
        if (!create)
            throw Exception(QStringLiteral("Не загружается модуль движка страниц: %1").arg(module.errorString()));
    }
    return create(parent);
}
