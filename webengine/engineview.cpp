#include "webengine/engineview.h"

#include "browser/paneaccessibility.h"
#include "webengine/connectionhints.h"
#include "webengine/deadpage.h"
#include "webengine/findbar.h"
#include "webengine/frameprint.h"
#include "webengine/fullscreenwindow.h"
#include "webengine/loadingline.h"
#include "webengine/pagevisibility.h"
#include "webengine/panepage.h"
#include "webengine/surfacereading.h"
#include "webengine/webprofile.h"

#include <QAccessible>
#include <QChildEvent>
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
// A page's commit later than this after its load was asked for has the renderer asked.
constexpr int lateCommitMs = 3000;
// A page asked for on a connection readied ahead, with no answer after this long, is asked for
// again on a connection of its own: the readied one may be one the network forgot. Well beyond a
// site's usual answer, well below how long the engine would wait on a forgotten connection (as
// long as TCP does, minutes).
constexpr int readiedAnswerMs = 8000;
// The engine reads pages to a screen reader once Qt has told its page views that one listens. Qt
// tells them when the reader comes, and this module is loaded later, after the first paint: Qt
// WebEngine 6.11 then never hears of a reader already there, and no page is read. Said again once a
// page has loaded, when the engine has a page view to hear it; once is enough for every page.
void tellEngineOfListeningReader()
{
    static bool told = false;
    if (!told && QAccessible::isActive()) {
        told = true;
        QAccessible::setActive(true);
    }
}

// The zoom levels a browser steps through, in per cent.
constexpr std::array<int, 17> zoomLevels = {25,  33,  50,  67,  75,  80,  90,  100, 110,
                                            125, 150, 175, 200, 250, 300, 400, 500};

} // namespace

EngineView::EngineView(QWidget *parent)
    : QWebEngineView(parent), m_page(new PanePage(sharedWebProfile(), this)),
      m_visibility(new PageVisibility(this, m_page))
{
    setPage(m_page);
    new LoadingLine(m_page, this);
    readOnlyShownPanes();
    connect(m_page, &QWebEnginePage::urlChanged, this, [this] { m_committed = m_commit; });
    connect(m_page, &QWebEnginePage::loadStarted, this, [this] {
        m_state.hasWebPage = false;
        m_showsError = false;
    });
    connect(m_page, &QWebEnginePage::loadFinished, this, [this](bool ok) {
        m_state.hasWebPage = ok && isWebAddress(m_page->url());
        m_showsError = !ok;
        tellEngineOfListeningReader();
        readPageOnlyInItsPane(this, focusProxy());
    });
    // A renderer that ends takes only this page down: the pane says so, and the next navigation
    // loads afresh.
    connect(m_page, &QWebEnginePage::renderProcessTerminated, this,
            [this](QWebEnginePage::RenderProcessTerminationStatus status, int exitCode) {
                leaveFullScreen();
                m_state.rendererAlive = false;
                m_state.hasWebPage = false;
                if (!m_afterRestart.isEmpty())
                    loadNow(std::exchange(m_afterRestart, QUrl()));
                else
                    showDeadPage(status, exitCode);
            });
    m_page->settings()->setAttribute(QWebEngineSettings::FullScreenSupportEnabled, true);
    connect(m_page, &QWebEnginePage::fullScreenRequested, this,
            [this](QWebEngineFullScreenRequest request) {
                request.accept();
                if (!request.toggleOn()) {
                    m_fullScreen.reset();
                    m_visibility->update();
                    return;
                }
                m_fullScreen = std::make_unique<FullScreenWindow>(this);
                // Closed by the window manager (Alt+F4) it is left as with Escape; queued, since
                // the window cannot go from inside its own close.
                connect(m_fullScreen.get(), &FullScreenWindow::closeRequested, this,
                        &EngineView::leaveFullScreen, Qt::QueuedConnection);
            });
    connect(this, &QWebEngineView::printRequested, this, &EngineView::askToPrintPage);
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    // Qt 6.8 tells of a frame's window.print() apart from the page's: that frame is printed.
    connect(m_page, &QWebEnginePage::printRequestedByFrame, this, &EngineView::askToPrintFrame);
#endif
    connect(this, &QWebEngineView::printFinished, this, [this] { m_printer.reset(); });
}

EngineView::~EngineView()
{
    *m_alive = false;
    // The window around this view is half gone: the page is not put back into it.
    if (m_fullScreen) {
        m_fullScreen->forgetPane();
        m_fullScreen.reset();
    }
    delete m_printDialog;
}

// The page comes back to its pane at once, and is told it is no longer full screen. Every step of
// the program's on the pane does this first: while full screen the page is not in the pane.
void EngineView::leaveFullScreen()
{
    if (!m_fullScreen)
        return;
    m_fullScreen.reset();
    m_visibility->update();
    m_page->triggerAction(QWebEnginePage::ExitFullScreen);
}

void EngineView::childEvent(QChildEvent *event)
{
    QWebEngineView::childEvent(event);
    // Polished once the engine has made the widget its page is drawn on, and read it its own way.
    if (event->type() == QEvent::ChildPolished && event->child()->inherits("QQuickWidget"))
        readPageOnlyInItsPane(this, qobject_cast<QWidget *>(event->child()));
}

void EngineView::resizeEvent(QResizeEvent *event)
{
    QWebEngineView::resizeEvent(event);
    if (event->size().isEmpty()) {
        leaveFullScreen();
        m_page->dismissDialog();
        if (m_printDialog)
            m_printDialog->reject();
        keepPageCollapsed();
    }
    m_visibility->update();
}

// A collapsed pane's page is given one pixel, the surface inside the view, which the view's own
// zero size hides, rather than nothing: from 6.10 the engine hands a page no empty size and leaves
// it at its last one, where it would go on laying itself out at full size; and on the engines that
// do give it 0 x 0, once six or more pages have painted, pages of 0 x 0 keep the engine's display
// compositor waking 60 times a second for good. The view's layout gives the surface the view's size
// again when it grows.
void EngineView::keepPageCollapsed()
{
    if (focusProxy() && focusProxy()->parentWidget() == this)
        focusProxy()->resize(1, 1);
}

// After the engine's own handling, which takes every show for a page seen.
void EngineView::showEvent(QShowEvent *event)
{
    QWebEngineView::showEvent(event);
    m_visibility->update();
}

void EngineView::hideEvent(QHideEvent *event)
{
    QWebEngineView::hideEvent(event);
    m_visibility->update();
}

void EngineView::setSpare(bool spare)
{
    m_visibility->setSpare(spare);
}

void EngineView::showDeadPage(QWebEnginePage::RenderProcessTerminationStatus status, int exitCode)
{
    const QUrl lost = m_page->url();
    m_lost = lost;
    ++m_request;
    // Queued: the engine is still telling of the end when the signal comes.
    QMetaObject::invokeMethod(
        this,
        [this, lost, status, exitCode, request = m_request] {
            if (m_request == request)
                m_page->setHtml(deadPageHtml(status, exitCode, lost));
        },
        Qt::QueuedConnection);
}

void EngineView::checkPageSteps(StepCheck check)
{
    m_page->checkSteps(std::move(check));
}

PaneState EngineView::state() const
{
    PaneState state = m_state;
    state.navigatesItself = m_page->navigatedItselfLately();
    return state;
}

void EngineView::act(PaneAction action)
{
    leaveFullScreen();
    switch (action) {
    case PaneAction::ZoomIn:
        return zoomBy(1);
    case PaneAction::ZoomOut:
        return zoomBy(-1);
    case PaneAction::ZoomReset:
        return setZoomFactor(1.0);
    case PaneAction::Reload:
        // On the notice of a page whose process died, what the user reloads is the page lost.
        if (!m_lost.isEmpty() && m_page->url().scheme() == QLatin1String("data"))
            return loadNow(QUrl(m_lost)); // a copy: loading forgets m_lost
        return userStep(QWebEnginePage::Reload);
    case PaneAction::Back:
        return userStep(QWebEnginePage::Back);
    case PaneAction::Forward:
        return userStep(QWebEnginePage::Forward);
    case PaneAction::Stop:
        return userStep(QWebEnginePage::Stop);
    case PaneAction::Find:
        if (!m_findBar)
            m_findBar = new FindBar(m_page, this);
        return m_findBar->open();
    }
}

// The user's own step: what the program sent the pane to before no longer needs guarding.
void EngineView::userStep(QWebEnginePage::WebAction step)
{
    sendPane(QUrl());
    m_page->triggerAction(step);
}

// The user sends the pane somewhere (url, or nowhere in particular): full screen ends, the page may
// ask to print again, and the guard looks out for url.
void EngineView::sendPane(const QUrl &url)
{
    leaveFullScreen();
    m_printRefused = false;
    m_page->expectNavigation(url);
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
// any printer. The dialog holds nothing but its page: the window's buttons and its close still act,
// and collapsing the pane dismisses it. Once the user has cancelled, the page asks no more until
// the user sends the pane somewhere (a page printing after every answer would be a trap).
void EngineView::askToPrintPage()
{
    askToPrint([this](QPrinter *printer) { print(printer); });
}

#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
void EngineView::askToPrintFrame(QWebEngineFrame frame)
{
    const auto printed = [this, alive = m_alive] {
        if (*alive)
            m_printer.reset();
    };
    askToPrint([frame, printed](QPrinter *printer) { printFrame(frame, printer, printed); });
}
#endif

void EngineView::askToPrint(const std::function<void(QPrinter *)> &printChosen)
{
    if (m_printer || m_printRefused || size().isEmpty())
        return;
    m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    m_printDialog = new QPrintDialog(m_printer.get(), window());
    m_printDialog->setAttribute(Qt::WA_DeleteOnClose);
    m_printDialog->setWindowModality(Qt::NonModal);
    connect(m_printDialog, &QDialog::finished, this, [this, printChosen](int result) {
        if (result == QDialog::Accepted) {
            printChosen(m_printer.get());
            return;
        }
        m_printer.reset();
        m_printRefused = true;
    });
    m_printDialog->show();
}

void EngineView::navigateTo(const QUrl &url)
{
    sendPane(url);
    navigateWhenAnswered(url, QStringLiteral("0"), false);
}

void EngineView::replaceEntry(const QUrl &url)
{
    sendPane(url);
    navigateWhenAnswered(url, replaceEntryScript(url), true);
}

void EngineView::navigateWhenAnswered(const QUrl &url, const QString &probe, bool probeNavigates)
{
    const quint64 request = ++m_request;
    // An error page runs no script of the page's, and answers none of ours.
    if (!m_navigated || m_showsError || !m_state.rendererAlive || m_page->renderProcessPid() <= 0) {
        loadNow(url);
        return;
    }
    auto answered = std::make_shared<bool>(false);
    // The page's own scripts cannot see or change what runs in the application's world.
    m_page->runJavaScript(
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
    m_lost.clear();
    m_page->expectNavigation(url);
    m_navigated = true;
    m_state.rendererAlive = true;
    QWebEngineView::load(url);
    watchCommit();
    if (ConnectionHints::takeReadied(url))
        watchReadiedAnswer(url);
}

// A new load drops the first one's request, and with it the connection it waits on.
void EngineView::watchReadiedAnswer(const QUrl &url)
{
    QTimer::singleShot(readiedAnswerMs, this, [this, url, commit = m_commit] {
        if (m_commit == commit && m_committed != commit)
            loadNow(url);
    });
}

// A renderer busy for long with the page being left (a long script, the layout of a huge page)
// would hold the new page's commit for as long: once the commit is late, the renderer is asked
// whether it answers, and one that does not is ended and the page loaded in a new one. A slow
// network leaves the renderer answering, and nothing is done.
void EngineView::watchCommit()
{
    const quint64 commit = ++m_commit;
    QTimer::singleShot(lateCommitMs, this, [this, commit] {
        if (m_commit != commit || m_committed == commit || m_page->renderProcessPid() <= 0)
            return;
        const QUrl url = m_page->requestedUrl();
        auto answered = std::make_shared<bool>(false);
        m_page->runJavaScript(QStringLiteral("0"), QWebEngineScript::ApplicationWorld,
                              [answered](const QVariant &) { *answered = true; });
        QTimer::singleShot(unresponsiveAfterMs, this, [this, commit, url, answered] {
            if (!*answered && m_commit == commit && m_committed != commit)
                restartRendererFor(url);
        });
    });
}

// The browser side decides: a renderer stuck in the page's script would keep the pane on that page
// for good, and burn a processor.
void EngineView::restartRendererFor(const QUrl &url)
{
    ++m_request;
    const qint64 pid = m_page->renderProcessPid();
    if (pid <= 0 || ::kill(pid_t(pid), SIGKILL) != 0) {
        loadNow(url);
        return;
    }
    m_afterRestart = url;
}
