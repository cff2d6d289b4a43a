#include "engineview.h"

#include "panepage.h"
#include "spareview.h"
#include "webprofile.h"

#include <QWebEngineScript>

EngineView::EngineView(QWidget *parent) : QWebEngineView(parent)
{
    auto *page = new PanePage(sharedWebProfile(), this);
    setPage(page);
    connect(page, &QWebEnginePage::loadStarted, this, [this] { m_state.hasPage = false; });
    connect(page, &QWebEnginePage::loadFinished, this, [this](bool ok) { m_state.hasPage = ok; });
    // A crashed renderer takes only this page down; the next navigation loads afresh.
    connect(page, &QWebEnginePage::renderProcessTerminated, this, [this] {
        m_state.rendererAlive = false;
        m_state.hasPage = false;
    });
    // The next pane's first page finds a renderer ready; readied only now, so that starting it
    // does not slow this page.
    connect(page, &QWebEnginePage::loadFinished, this, &SpareView::prepareNext, Qt::SingleShotConnection);
}

void EngineView::load(const QUrl &url)
{
    m_state.rendererAlive = true;
    QWebEngineView::load(url);
}

void EngineView::replaceEntry(const QUrl &url)
{
    // The page's own scripts cannot see or change what runs in the application's world.
    page()->runJavaScript(replaceEntryScript(url), QWebEngineScript::ApplicationWorld);
}

extern "C" Q_DECL_EXPORT PaneEngine *zolanikCreatePaneEngine(QWidget *parent)
{
    if (EngineView *spare = SpareView::take(parent))
        return spare;
    return new EngineView(parent);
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
