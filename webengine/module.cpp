// The entry points the program looks up when it loads the engine module (see browser/enginemodule).
#include "webengine/connectionhints.h"
#include "webengine/engineview.h"
#include "webengine/spareview.h"
#include "webengine/spelling.h"
#include "webengine/webprofile.h"

#include <QWebEnginePage>
#include <QtWebEngineCore/qtwebenginecoreglobal.h>

extern "C" Q_DECL_EXPORT PaneEngine *zolanikCreatePaneEngine(QWidget *parent)
{
    EngineView *view = SpareView::take(parent);
    if (!view)
        view = new EngineView(parent);
    // The next pane's first page finds a renderer ready; readied only now, so that starting it
    // does not slow this pane's first page.
    QObject::connect(view->page(), &QWebEnginePage::loadFinished, view, &SpareView::prepareNext,
                     Qt::SingleShotConnection);
    return view;
}

// One step of readying the engine before any page is asked for; false once all is ready.
extern "C" Q_DECL_EXPORT bool zolanikWarmUpEngine(QObject *owner, int step)
{
    switch (step) {
    case 0:
        sharedWebProfile();
        return true;
    default:
        SpareView::prepare(qobject_cast<QWidget *>(owner));
        return false;
    }
}

extern "C" Q_DECL_EXPORT void zolanikConnectAhead(const QStringList &origins)
{
    ConnectionHints::give(origins);
}

extern "C" Q_DECL_EXPORT void zolanikSpellCheck(bool on)
{
    setSpellChecking(on);
}

// Which engine this is: the Chromium it is based on and the one its security fixes reach.
extern "C" Q_DECL_EXPORT const char *zolanikEngineVersion()
{
    static const QByteArray text =
        QStringLiteral(
            "Qt WebEngine %1 на основе Chromium %2, исправления безопасности по Chromium %3")
            .arg(QLatin1String(qWebEngineVersion()), QLatin1String(qWebEngineChromiumVersion()),
                 QLatin1String(qWebEngineChromiumSecurityPatchVersion()))
            .toUtf8();
    return text.constData();
}
