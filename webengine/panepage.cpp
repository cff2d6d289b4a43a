#include "webengine/panepage.h"

#include "browser/navigationguard.h"
#include "webengine/logindialog.h"
#include "webengine/pagedialog.h"
#include "webengine/permissionquestion.h"
#include "webengine/scriptdialog.h"

#include <QAuthenticator>
#include <QFile>
#include <QLoggingCategory>
#include <QTimer>
#include <QWebEngineLoadingInfo>
#include <QWebEngineView>

#include <csignal>
#include <utility>

namespace {

// The engine's code for a load cancelled before its end (by another load, or a download).
constexpr int abortedError = -3;

// What the guard decides, for a trace of a page that fights the user (off unless asked for:
// QT_LOGGING_RULES="zolanik.paneguard.debug=true").
Q_LOGGING_CATEGORY(paneGuard, "zolanik.paneguard", QtInfoMsg)

NavigationGuard::Request requestKind(QWebEnginePage::NavigationType type)
{
    switch (type) {
    case QWebEnginePage::NavigationTypeTyped:
        return NavigationGuard::Request::Typed;
    case QWebEnginePage::NavigationTypeRedirect:
        return NavigationGuard::Request::Redirect;
    default:
        return NavigationGuard::Request::Other;
    }
}

NavigationGuard::Load loadKind(const QWebEngineLoadingInfo &load)
{
    switch (load.status()) {
    case QWebEngineLoadingInfo::LoadStartedStatus:
        return NavigationGuard::Load::Started;
    case QWebEngineLoadingInfo::LoadStoppedStatus:
        return NavigationGuard::Load::Cancelled;
    case QWebEngineLoadingInfo::LoadFailedStatus:
        return load.errorCode() == abortedError ? NavigationGuard::Load::Cancelled
                                                : NavigationGuard::Load::Ended;
    default:
        return NavigationGuard::Load::Ended;
    }
}

} // namespace

PanePage::PanePage(QWebEngineProfile *profile, QObject *parent) : QWebEnginePage(profile, parent)
{
    m_clock.start();
    askForPermissions(this);
    connect(this, &QWebEnginePage::loadStarted, this, [this] {
        m_dialogs = 0;
        m_forbidden = false;
    });
    connect(this, &QWebEnginePage::authenticationRequired, this,
            [this](const QUrl &url, QAuthenticator *authenticator) {
                askForLogin(url.host(), authenticator, false);
            });
    connect(this, &QWebEnginePage::proxyAuthenticationRequired, this,
            [this](const QUrl &, QAuthenticator *authenticator, const QString &proxyHost) {
                askForLogin(proxyHost, authenticator, true);
            });
    // The expected page has loaded, or failed to: the guard is lifted.
    connect(this, &QWebEnginePage::loadingChanged, this, &PanePage::followLoad);
    // A page that dies takes its expectations with it.
    connect(this, &QWebEnginePage::renderProcessTerminated, this,
            [this] { expectNavigation(QUrl()); });
}

// The engine's page still tells of loads while it is destroyed, when this part of it is gone.
PanePage::~PanePage()
{
    disconnect(this, nullptr, this, nullptr);
}

void PanePage::dismissDialog()
{
    if (m_dialog)
        m_dialog->reject();
}

void PanePage::expectNavigation(const QUrl &url)
{
    qCDebug(paneGuard) << "expecting" << url;
    const int expectation = m_guard.expect(url, QWebEnginePage::url(), m_clock.elapsed());
    // Should the page not carry the navigation out, the program makes it itself; later than the
    // view ends a page that does not answer at all.
    if (!url.isEmpty())
        QTimer::singleShot(NavigationGuard::unstartedAfterMs, this, [this, url, expectation] {
            if (m_guard.unstartedOverdue(expectation, url)) {
                qCDebug(paneGuard) << "not started: loading" << url;
                QWebEnginePage::load(url);
            }
        });
}

bool PanePage::navigatedItselfLately() const
{
    return m_guard.navigatedItselfLately(m_clock.elapsed());
}

void PanePage::checkSteps(PaneEngine::StepCheck check)
{
    m_steps = std::move(check);
}

bool PanePage::stepAllowed(const QUrl &url)
{
    if (!m_steps.follows || m_steps.follows(url, QWebEnginePage::url()))
        return true;
    qCDebug(paneGuard) << "not followed in the pane:" << url;
    // The pane stays where it was: nothing is expected of it any more.
    expectNavigation(QUrl());
    return false;
}

bool PanePage::acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame)
{
    m_guard.noteRequest(url, requestKind(type), isMainFrame, m_clock.elapsed());
    const bool accepted = m_guard.allows(url, requestKind(type), isMainFrame);
    if (isMainFrame)
        qCDebug(paneGuard) << "request" << url << type << (accepted ? "accepted" : "refused");
    // Of the page's steps only one the guard lets through can leave for the desk's browser: a
    // page being left that still navigates gets nowhere. The program's own loads were checked
    // before they were asked for.
    return accepted && (!isMainFrame || type == NavigationTypeTyped || stepAllowed(url));
}

void PanePage::followLoad(const QWebEngineLoadingInfo &load)
{
    if (m_guard.state() == NavigationGuard::State::Free)
        return;
    qCDebug(paneGuard) << "load" << load.status() << load.url() << load.errorCode()
                       << "state:" << int(m_guard.state()) << "displaced:" << m_guard.displaced();
    switch (m_guard.follow(loadKind(load), load.url())) {
    case NavigationGuard::Action::LoadExpected:
        qCDebug(paneGuard) << "the page being left got in first: loading the expected page again";
        QWebEnginePage::load(m_guard.expected());
        break;
    case NavigationGuard::Action::AwaitRestart:
        QTimer::singleShot(
            NavigationGuard::restartGraceMs, this, [this, expected = m_guard.expected()] {
                if (m_guard.restartOverdue(expected))
                    qCDebug(paneGuard) << "cancelled and not started again: giving up";
            });
        break;
    case NavigationGuard::Action::GaveUp:
        qCDebug(paneGuard) << "displaced too often: giving up";
        break;
    case NavigationGuard::Action::None:
    case NavigationGuard::Action::Lifted:
        break;
    }
}

namespace {

// The engine asks for a window before it tells where it leads, and a page that takes the new
// window in has lost its own. This page takes it in instead, hears where it goes, and is gone.
class WindowCatcher : public QWebEnginePage
{
    Q_OBJECT
public:
    WindowCatcher(PanePage *pane, std::function<void(const QUrl &)> heard)
        : QWebEnginePage(pane->profile(), pane), m_heard(std::move(heard))
    {
        // A window that is never sent anywhere (written by its opener) is not shown either.
        QTimer::singleShot(unheardAfterMs, this, &QObject::deleteLater);
    }

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType, bool isMainFrame) override
    {
        if (isMainFrame && !std::exchange(m_told, true)) {
            QMetaObject::invokeMethod(
                parent(), [heard = m_heard, url] { heard(url); }, Qt::QueuedConnection);
            deleteLater();
        }
        return false;
    }

private:
    static constexpr int unheardAfterMs = 30000;
    std::function<void(const QUrl &)> m_heard;
    bool m_told = false;
};

} // namespace

QWebEnginePage *PanePage::createWindow(WebWindowType)
{
    // Without a list of sites every window opens in the pane itself, whatever it holds.
    if (!m_steps.restricts || !m_steps.restricts())
        return this;
    return new WindowCatcher(this, [this](const QUrl &url) { followNewWindow(url); });
}

void PanePage::followNewWindow(const QUrl &url)
{
    if (stepAllowed(url))
        QWebEnginePage::load(url);
}

QWidget *PanePage::shownWindow() const
{
    QWebEngineView *view = QWebEngineView::forPage(this);
    if (!view || !view->isVisible() || view->width() == 0 || view->height() == 0)
        return nullptr;
    return view->window();
}

namespace {

// Gone, or ended and not yet reaped.
bool processEnded(qint64 pid)
{
    if (pid <= 0 || ::kill(pid_t(pid), 0) != 0)
        return true;
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return true;
    const QByteArray line = stat.readAll();
    const qsizetype afterName = line.lastIndexOf(')');
    return afterName < 0 || line.mid(afterName + 2, 1) == "Z";
}

} // namespace

bool PanePage::holdDialog(QDialog *dialog)
{
    QPointer<QDialog> held(dialog);
    // While the engine waits on a dialog it does not tell of its page's process ending: looked at
    // from here, so that the dialog goes with its page.
    auto *watch = new QTimer(dialog);
    connect(watch, &QTimer::timeout, dialog, [dialog, pid = renderProcessPid()] {
        if (processEnded(pid))
            dialog->reject();
    });
    watch->start(300);
    m_dialog = dialog;
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // A new page, or the end of this one, dismisses what the old one asked.
    connect(this, &QWebEnginePage::loadStarted, dialog, &QDialog::reject);
    connect(this, &QWebEnginePage::renderProcessTerminated, dialog, &QDialog::reject);
    connect(this, &QObject::destroyed, dialog, &QDialog::reject);
    QPointer<PanePage> self(this);
    const bool accepted = waitForAnswer(*dialog);
    // Closed with its window, or the page went meanwhile.
    return held && self && accepted;
}

void PanePage::javaScriptAlert(const QUrl &securityOrigin, const QString &message)
{
    askUser(ScriptDialog::Alert, securityOrigin, message, {}, nullptr);
}

bool PanePage::javaScriptConfirm(const QUrl &securityOrigin, const QString &message)
{
    return askUser(ScriptDialog::Confirm, securityOrigin, message, {}, nullptr);
}

bool PanePage::javaScriptPrompt(const QUrl &securityOrigin, const QString &message,
                                const QString &defaultValue, QString *result)
{
    return askUser(ScriptDialog::Prompt, securityOrigin, message, defaultValue, result);
}

bool PanePage::askUser(ScriptDialog::Kind kind, const QUrl &origin, const QString &message,
                       const QString &value, QString *result)
{
    QWidget *window = shownWindow();
    if (m_forbidden || !window)
        return false;
    QPointer<ScriptDialog> dialog =
        new ScriptDialog(window, kind, origin.host(), message, value, ++m_dialogs > 1);
    const bool accepted = holdDialog(dialog);
    if (!dialog)
        return false;
    if (dialog->forbidsMore())
        m_forbidden = true;
    if (result)
        *result = dialog->value();
    dialog->close();
    return accepted;
}

// Cancelled, the engine shows the server's own page for the refusal; left untouched, it would try
// again and again with no name at all.
void PanePage::askForLogin(const QString &host, QAuthenticator *authenticator, bool proxy)
{
    QWidget *window = shownWindow();
    QPointer<LoginDialog> dialog =
        window ? new LoginDialog(window, host, authenticator->realm(), proxy) : nullptr;
    const bool answered = dialog && holdDialog(dialog);
    // The dialog may have gone with its window while it was held.
    if (!answered || !dialog) {
        *authenticator = QAuthenticator();
        return;
    }
    authenticator->setUser(dialog->user());
    authenticator->setPassword(dialog->password());
    dialog->close();
}

#include "panepage.moc"
