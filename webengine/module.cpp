// What the program asks of the engine module (see browser/engineinterface.h), given through its
// one entry point.
#include "browser/engineinterface.h"
#include "webengine/connectionhints.h"
#include "webengine/engineview.h"
#include "webengine/spareview.h"
#include "webengine/spelling.h"
#include "webengine/webprofile.h"

#include <QWebEnginePage>
#include <QtWebEngineCore/qtwebenginecoreglobal.h>

namespace {

class WebEngine final : public EngineInterface
{
public:
    PaneEngine *createPane(QWidget *parent) override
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

    bool warmUp(QObject *owner, int step) override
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

    void connectAhead(const QStringList &origins) override { ConnectionHints::give(origins); }

    void checkSpelling(bool on) override { setSpellChecking(on); }

    // Which engine this is: the Chromium it is based on and the one its security fixes reach.
    QString version() const override
    {
        return QStringLiteral(
                   "Qt WebEngine %1 на основе Chromium %2, исправления безопасности по Chromium %3")
            .arg(QLatin1String(qWebEngineVersion()), QLatin1String(qWebEngineChromiumVersion()),
                 QLatin1String(qWebEngineChromiumSecurityPatchVersion()));
    }
};

} // namespace

extern "C" Q_DECL_EXPORT EngineInterface *zolanikEngine(const char *interfaceId)
{
    static WebEngine engine;
    return qstrcmp(interfaceId, engineInterfaceId) == 0 ? &engine : nullptr;
}
