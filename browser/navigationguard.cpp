#include "browser/navigationguard.h"

#include "browser/navigationplan.h"
#include "browser/sameaddress.h"

int NavigationGuard::expect(const QUrl &url, const QUrl &currentUrl, qint64 nowMs)
{
    m_started = false;
    m_displaced = 0;
    m_expected = isWebAddress(url) ? url : QUrl();
    m_leavingItself = !m_expected.isEmpty() && navigatedItselfLately(nowMs) ? currentUrl : QUrl();
    return ++m_expectations;
}

void NavigationGuard::lift()
{
    expect(QUrl(), QUrl(), 0);
}

bool NavigationGuard::expecting(const QUrl &url) const
{
    return !m_expected.isEmpty() && sameAddress(url, m_expected);
}

// The engine reports the page being left navigating during the expected load as a redirect, as it
// does a server's redirect of the expected page; a page that keeps reloading itself under a new
// query is known by its address.
bool NavigationGuard::leavingPageAgain(const QUrl &url) const
{
    const auto withoutQuery = [](const QUrl &address) {
        return address.adjusted(QUrl::RemoveQuery | QUrl::RemoveFragment);
    };
    return !m_leavingItself.isEmpty() && withoutQuery(url) == withoutQuery(m_leavingItself);
}

bool NavigationGuard::navigatedItselfLately(qint64 nowMs) const
{
    return m_lastOwnNavigationMs >= 0 && nowMs - m_lastOwnNavigationMs < selfNavigationMemoryMs;
}

// The program's own loads, and the page told to replace itself with the expected address, pass.
// Once the expected page is on its way, a redirect passes too: the server may send it on to
// another address; but the page being left may also redirect itself, which is told apart when
// that navigation starts (see follow). Anything else the page being left asks is refused.
void NavigationGuard::noteRequest(const QUrl &url, Request kind, bool mainFrame, qint64 nowMs)
{
    if (mainFrame && kind != Request::Typed && !expecting(url))
        m_lastOwnNavigationMs = nowMs;
}

bool NavigationGuard::allows(const QUrl &url, Request kind, bool mainFrame) const
{
    return !mainFrame || m_expected.isEmpty() || kind == Request::Typed || expecting(url) ||
           (m_started && kind == Request::Redirect && !leavingPageAgain(url));
}

// Loads of the page being left that end before the expected one starts are not its end.
NavigationGuard::Action NavigationGuard::follow(Load load, const QUrl &url)
{
    if (m_expected.isEmpty())
        return Action::None;
    if (load == Load::Started) {
        if (expecting(url)) {
            m_started = true;
            return Action::None;
        }
        // A server's redirect starts nothing new: this is the page being left, navigating itself
        // after all. The expected page is loaded again, now as the program's own load, which the
        // engine lets no page's script cancel.
        if (++m_displaced <= maxDisplacements) {
            m_started = false;
            return Action::LoadExpected;
        }
        lift();
        return Action::GaveUp;
    }
    const bool cancelled = load == Load::Cancelled;
    if (m_started && cancelled && !expecting(url) && ++m_displaced <= maxDisplacements) {
        // The page being left navigated as the expected page loaded: the engine cancels the load
        // on its way before asking about the new one, which is then refused, and tells of the
        // stop under the refused address.
        m_started = false;
        return Action::LoadExpected;
    }
    if (m_started && cancelled) {
        // Cancelled, maybe by the page being left: awaited a little longer.
        m_started = false;
        return Action::AwaitRestart;
    }
    if (m_started || (expecting(url) && !cancelled)) {
        // The engine does not always tell of the start of a load that begins while another is on
        // its way: its end counts alone.
        lift();
        return Action::Lifted;
    }
    return Action::None;
}

bool NavigationGuard::unstartedOverdue(int expectation, const QUrl &url) const
{
    return m_expectations == expectation && m_expected == url && !m_started;
}

bool NavigationGuard::restartOverdue(const QUrl &expected)
{
    if (m_expected != expected || m_started)
        return false;
    lift();
    return true;
}

NavigationGuard::State NavigationGuard::state() const
{
    if (m_expected.isEmpty())
        return State::Free;
    return m_started ? State::Loading : State::Awaiting;
}
