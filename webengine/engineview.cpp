#include "webengine/engineview.h"

#include "browser/paneaccessibility.h"
#include "webengine/deadpage.h"
#include "webengine/findbar.h"
#include "webengine/fullscreenwindow.h"
#include "webengine/panepage.h"
#include "webengine/webprofile.h"

#include <QPrintDialog>
#include <QPrinter>
#include <QResizeEvent>
#include <QTimer>
#include <QWebEngineFullScreenRequest>
#include <QWebEngineScript>
#include <QWebEngineSettings>

#include <algorithm>
#include <array>
#include <csignal>
#include <memory>

namespace {

// A renderer that is not busy answers within milliseconds.
constexpr int unresponsiveAfterMs = 1500;
// The zoom levels a browser steps through, in per cent.
constexpr std::array<int, 17> zoomLevels = {25,  33,  50,  67,  75,  80,  90,  100, 110,
                                            125, 150, 175, 200, 250, 300, 400, 500};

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
    // A renderer that ends takes only this page down: the pane says so, and the next navigation
    // loads afresh.
    connect(page, &QWebEnginePage::renderProcessTerminated, this,
            [this](QWebEnginePage::RenderProcessTerminationStatus status, int exitCode) {
                m_state.rendererAlive = false;
                m_state.hasWebPage = false;
                if (!m_afterRestart.isEmpty())
                    loadNow(std::exchange(m_afterRestart, QUrl()));
                else
                    showDeadPage(status, exitCode);
            });
    page->settings()->setAttribute(QWebEngineSettings::FullScreenSupportEnabled, true);
    connect(page, &QWebEnginePage::fullScreenRequested, this,
            [this](QWebEngineFullScreenRequest request) {
                request.accept();
                if (request.toggleOn())
                    m_fullScreen = std::make_unique<FullScreenWindow>(this);
                else
                    m_fullScreen.reset();
            });
    connect(this, &QWebEngineView::printRequested, this, &EngineView::askToPrint);
    connect(this, &QWebEngineView::printFinished, this, [this] { m_printer.reset(); });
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

void EngineView::showDeadPage(QWebEnginePage::RenderProcessTerminationStatus status, int exitCode)
{
    const QUrl lost = page()->url();
    ++m_request;
    // Queued: the engine is still telling of the end when the signal comes.
    QMetaObject::invokeMethod(
        this,
        [this, lost, status, exitCode, request = m_request] {
            if (m_request == request)
                page()->setHtml(deadPageHtml(status, exitCode, lost));
        },
        Qt::QueuedConnection);
}

PaneState EngineView::state() const
{
    PaneState state = m_state;
    state.navigatesItself = static_cast<const PanePage *>(page())->navigatedItselfLately();
    return state;
}

void EngineView::act(PaneAction action)
{
    switch (action) {
    case PaneAction::ZoomIn:
        return zoomBy(1);
    case PaneAction::ZoomOut:
        return zoomBy(-1);
    case PaneAction::ZoomReset:
        return setZoomFactor(1.0);
    case PaneAction::Reload:
        return userStep(QWebEnginePage::Reload);
    case PaneAction::Back:
        return userStep(QWebEnginePage::Back);
    case PaneAction::Forward:
        return userStep(QWebEnginePage::Forward);
    case PaneAction::Stop:
        return userStep(QWebEnginePage::Stop);
    case PaneAction::Find:
        if (!m_findBar)
            m_findBar = new FindBar(page(), this);
        return m_findBar->open();
    }
}

// The user's own step: what the program sent the pane to before no longer needs guarding.
void EngineView::userStep(QWebEnginePage::WebAction step)
{
    static_cast<PanePage *>(page())->expectNavigation(QUrl());
    page()->triggerAction(step);
}

void EngineView::zoomBy(int steps)
{
    const int current = qRound(zoomFactor() * 100);
    const auto next = std::upper_bound(zoomLevels.begin(), zoomLevels.end(), current);
    const auto at = std::lower_bound(zoomLevels.begin(), zoomLevels.end(), current);
    const int level = steps > 0 ? (next == zoomLevels.end() ? zoomLevels.back() : *next)
                                : (at == zoomLevels.begin() ? zoomLevels.front() : *(at - 1));
    setZoomFactor(level / 100.0);
}

// A page's print button: the print dialog, over the window; printing to a PDF file works without
// any printer.
void EngineView::askToPrint()
{
    if (m_printer)
        return;
    m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    auto *dialog = new QPrintDialog(m_printer.get(), window());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &QDialog::finished, this, [this](int result) {
        if (result == QDialog::Accepted)
            print(m_printer.get());
        else
            m_printer.reset();
    });
    dialog->open();
}

void EngineView::load(const QUrl &url)
{
    static_cast<PanePage *>(page())->expectNavigation(url);
    navigateWhenAnswered(url, QStringLiteral("0"), false);
}

void EngineView::replaceEntry(const QUrl &url)
{
    static_cast<PanePage *>(page())->expectNavigation(url);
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
    static_cast<PanePage *>(page())->expectNavigation(url);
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
