#include "webengine/panepage.h"

#include "browser/sameaddress.h"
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

// What the guard decides, for a trace of a page that fights the user (off unless asked for:
// QT_LOGGING_RULES="zolanik.paneguard.debug=true").
Q_LOGGING_CATEGORY(paneGuard, "zolanik.paneguard", QtInfoMsg)

namespace {

// How often the page being left may get in before the program stops insisting.
constexpr int maxDisplacements = 20;
constexpr int cancelledGraceMs = 2000;
constexpr int selfNavigationMemoryMs = 3000;
constexpr int unstartedAfterMs = 3000;
// The engine's code for a load cancelled before its end (by another load, or a download).
constexpr int abortedError = -3;

} // namespace

PanePage::PanePage(QWebEngineProfile *profile, QObject *parent) : QWebEnginePage(profile, parent)
{
    connect(
        this, &QWebEnginePage::featurePermissionRequested, this,
        [this](const QUrl &origin, Feature feature) { askForPermission(this, origin, feature); });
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
    m_expectedStarted = false;
    m_displaced = 0;
    ++m_expectations;
    // Should the page not carry the navigation out (it was told to, and refused, or wrote the
    // address so otherwise that it was not known again), the program makes it itself. Later than
    // the view ends a page that does not answer at all.
    if (!url.isEmpty())
        QTimer::singleShot(unstartedAfterMs, this, [this, url, expectation = m_expectations] {
            if (m_expectations == expectation && m_expected == url && !m_expectedStarted) {
                qCDebug(paneGuard) << "not started: loading" << url;
                QWebEnginePage::load(url);
            }
        });
    // Only web pages are guarded: the program's own pages and local files need no guard, and the
    // engine may write such an address otherwise than it was given.
    m_expected = url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https")
                     ? url
                     : QUrl();
    m_leavingItself =
        !m_expected.isEmpty() && navigatedItselfLately() ? QWebEnginePage::url() : QUrl();
}

bool PanePage::expecting(const QUrl &url) const
{
    return !m_expected.isEmpty() && sameAddress(url, m_expected);
}

// The program's own loads, and the page told to replace itself with the expected address, pass.
// Once the expected page is on its way, a redirect passes too: the server may send it on to
// another address; but the page being left may also redirect itself, which is told apart when
// that navigation starts (see followLoad). Anything else the page being left asks is refused.
bool PanePage::navigatedItselfLately() const
{
    return m_sinceOwnNavigation.isValid() &&
           m_sinceOwnNavigation.elapsed() < selfNavigationMemoryMs;
}

bool PanePage::acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame)
{
    if (isMainFrame && type != NavigationTypeTyped && !expecting(url))
        m_sinceOwnNavigation.start();
    // The engine reports the page being left navigating during the expected load as a redirect,
    // as it does a server's redirect of the expected page; a page that keeps reloading itself
    // under a new query is known by its address.
    const auto withoutQuery = [](const QUrl &address) {
        return address.adjusted(QUrl::RemoveQuery | QUrl::RemoveFragment);
    };
    const bool leavingPageAgain =
        !m_leavingItself.isEmpty() && withoutQuery(url) == withoutQuery(m_leavingItself);
    const bool accepted =
        !isMainFrame || m_expected.isEmpty() || type == NavigationTypeTyped || expecting(url) ||
        (m_expectedStarted && type == NavigationTypeRedirect && !leavingPageAgain);
    if (isMainFrame)
        qCDebug(paneGuard) << "request" << url << type << (accepted ? "accepted" : "refused");
    return accepted;
}

// Loads of the page being left that end before the expected one starts are not its end.
void PanePage::followLoad(const QWebEngineLoadingInfo &load)
{
    if (m_expected.isEmpty())
        return;
    qCDebug(paneGuard) << "load" << load.status() << load.url() << load.errorCode()
                       << "started:" << m_expectedStarted << "displaced:" << m_displaced;
    const bool cancelled = load.status() == QWebEngineLoadingInfo::LoadStoppedStatus ||
                           (load.status() == QWebEngineLoadingInfo::LoadFailedStatus &&
                            load.errorCode() == abortedError);
    if (load.status() == QWebEngineLoadingInfo::LoadStartedStatus) {
        if (expecting(load.url())) {
            m_expectedStarted = true;
        } else if (++m_displaced <= maxDisplacements) {
            // A server's redirect starts nothing new: this is the page being left, navigating
            // itself after all. The expected page is loaded again, now as the program's own load,
            // which the engine lets no page's script cancel.
            m_expectedStarted = false;
            QWebEnginePage::load(m_expected);
        } else {
            qCDebug(paneGuard) << "displaced too often: giving up";
            expectNavigation(QUrl());
        }
    } else if (m_expectedStarted && cancelled && !expecting(load.url()) &&
               ++m_displaced <= maxDisplacements) {
        // The page being left navigated as the expected page loaded: the engine cancels the load
        // on its way before asking about the new one, which is then refused, and tells of the stop
        // under the refused address. The expected page is loaded again.
        qCDebug(paneGuard) << "the expected load was cancelled by the page being left: again";
        m_expectedStarted = false;
        QWebEnginePage::load(m_expected);
    } else if (m_expectedStarted && cancelled) {
        // Cancelled, maybe by the page being left: awaited a little longer (a page that turned
        // into a download never comes).
        m_expectedStarted = false;
        QTimer::singleShot(cancelledGraceMs, this, [this, expected = m_expected] {
            if (m_expected == expected && !m_expectedStarted) {
                qCDebug(paneGuard) << "cancelled and not started again: giving up";
                expectNavigation(QUrl());
            }
        });
    } else if (m_expectedStarted || (expecting(load.url()) && !cancelled)) {
        // Loaded, or failed for a reason the engine shows. The engine does not always tell of
        // the start of a load that begins while another is on its way: its end counts alone.
        expectNavigation(QUrl());
    }
}

QWebEnginePage *PanePage::createWindow(WebWindowType)
{
    return this;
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

bool PanePage::askUser(int kind, const QUrl &origin, const QString &message, const QString &value,
                       QString *result)
{
    QWidget *window = shownWindow();
    if (m_forbidden || !window)
        return false;
    QPointer<ScriptDialog> dialog = new ScriptDialog(
        window, ScriptDialog::Kind(kind), origin.host(), message, value, ++m_dialogs > 1);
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
    if (!dialog || !holdDialog(dialog) || !dialog) {
        *authenticator = QAuthenticator();
        return;
    }
    authenticator->setUser(dialog->user());
    authenticator->setPassword(dialog->password());
    dialog->close();
}
