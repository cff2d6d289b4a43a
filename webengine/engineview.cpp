#include "webengine/engineview.h"

#include "browser/paneaccessibility.h"
#include "webengine/panepage.h"
#include "webengine/spareview.h"
#include "webengine/webprofile.h"

#include <QResizeEvent>
#include <QTimer>
#include <QWebEngineScript>

#include <csignal>
#include <memory>

namespace {

// A renderer that is not busy answers within milliseconds.
constexpr int unresponsiveAfterMs = 1500;

} // namespace

EngineView::EngineView(QWidget *parent) : QWebEngineView(parent)
{
    auto *page = new PanePage(sharedWebProfile(), this);
    setPage(page);
    readOnlyShownPanes();
    connect(page, &QWebEnginePage::loadStarted, this, [this] {
        m_state.hasWebPage = false;
        m_showsError = false;
    });
    connect(page, &QWebEnginePage::loadFinished, this, [this](bool ok) {
        m_state.hasWebPage = ok && isWebAddress(this->page()->url());
        m_showsError = !ok;
    });
    // A crashed renderer takes only this page down; the next navigation loads afresh.
    connect(page, &QWebEnginePage::renderProcessTerminated, this, [this] {
        m_state.rendererAlive = false;
        m_state.hasWebPage = false;
        if (!m_afterRestart.isEmpty())
            loadNow(std::exchange(m_afterRestart, QUrl()));
    });
    // The next pane's first page finds a renderer ready; readied only now, so that starting it
    // does not slow this page.
    connect(page, &QWebEnginePage::loadFinished, this, &SpareView::prepareNext,
            Qt::SingleShotConnection);
}

EngineView::~EngineView()
{
    *m_alive = false;
}

void EngineView::resizeEvent(QResizeEvent *event)
{
    QWebEngineView::resizeEvent(event);
    if (event->size().isEmpty())
        static_cast<PanePage *>(page())->dismissDialog();
}

void EngineView::load(const QUrl &url)
{
    navigateWhenAnswered(url, QStringLiteral("0"), false);
}

void EngineView::replaceEntry(const QUrl &url)
{
    navigateWhenAnswered(url, replaceEntryScript(url), true);
}

void EngineView::navigateWhenAnswered(const QUrl &url, const QString &probe, bool probeNavigates)
{
    const quint64 request = ++m_request;
    // An error page runs no script of the page's, and answers none of ours.
    if (!m_navigated || m_showsError || !m_state.rendererAlive || page()->renderProcessPid() <= 0) {
        loadNow(url);
        return;
    }
    auto answered = std::make_shared<bool>(false);
    // The page's own scripts cannot see or change what runs in the application's world.
    page()->runJavaScript(
        probe, QWebEngineScript::ApplicationWorld,
        [this, alive = m_alive, request, url, probeNavigates, answered](const QVariant &) {
            *answered = true;
            if (*alive && m_request == request && !probeNavigates)
                loadNow(url);
        });
    QTimer::singleShot(unresponsiveAfterMs, this, [this, request, url, answered] {
        if (!*answered && m_request == request)
            restartRendererFor(url);
    });
}

void EngineView::loadNow(const QUrl &url)
{
    m_navigated = true;
    m_state.rendererAlive = true;
    QWebEngineView::load(url);
}

// The browser side decides: a renderer stuck in the page's script would keep the pane on that page
// for good, and burn a processor.
void EngineView::restartRendererFor(const QUrl &url)
{
    ++m_request;
    const qint64 pid = page()->renderProcessPid();
    if (pid <= 0 || ::kill(pid_t(pid), SIGKILL) != 0) {
        loadNow(url);
        return;
    }
    m_afterRestart = url;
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
