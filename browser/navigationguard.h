#pragma once

#include <QUrl>

// What the user asks for wins over the page: once the program sends a pane somewhere, the page it
// leaves cannot navigate the pane elsewhere (a refresh timer, a script's redirect) until the new
// page has loaded. The rules, apart from the engine: the pane's page feeds in what the engine
// tells and carries out what comes back. Times are the caller's clock, in milliseconds.
class NavigationGuard
{
public:
    enum class State {
        Free,     // nothing expected: the page goes where it likes
        Awaiting, // the program sent the pane somewhere; that load has not started
        Loading,  // the expected page is on its way
    };
    enum class Request { Typed, Redirect, Other }; // the engine's kinds that the rules tell apart
    enum class Load {
        Started,
        Ended,     // loaded, or failed for a reason the engine shows
        Cancelled, // stopped, or ended by another load before its end
    };
    enum class Action {
        None,
        LoadExpected, // load the expected address again, as the program's own load
        AwaitRestart, // ask restartOverdue() after restartGraceMs
        Lifted,       // the expected page is there (or failed): the guard is off
        GaveUp,       // the page being left got in too often: the guard is off
    };

    static constexpr int maxDisplacements = 20;
    static constexpr int restartGraceMs = 2000;
    static constexpr int selfNavigationMemoryMs = 3000;
    static constexpr int unstartedAfterMs = 3000;

    // The program is about to send the pane to url (empty: nowhere in particular any more), the
    // page now showing currentUrl. Only web addresses are guarded: the program's own pages and
    // local files need no guard, and the engine may write such an address otherwise than it was
    // given. Returns the expectation's number, for unstartedOverdue().
    int expect(const QUrl &url, const QUrl &currentUrl, qint64 nowMs);
    // The page asks to navigate: noted, as the page navigating by itself, whether allowed or not.
    void noteRequest(const QUrl &url, Request kind, bool mainFrame, qint64 nowMs);
    // Whether the engine may carry out a navigation the page asks for.
    bool allows(const QUrl &url, Request kind, bool mainFrame) const;
    Action follow(Load load, const QUrl &url);
    // unstartedAfterMs after expectation number `expectation` of url: whether the page never
    // started it (told to, it refused, or wrote the address so that it was not known again), so
    // that the program loads it itself.
    bool unstartedOverdue(int expectation, const QUrl &url) const;
    // restartGraceMs after AwaitRestart for `expected`: true (and the guard off) when the
    // cancelled load never started again (a page that turned into a download never does).
    bool restartOverdue(const QUrl &expected);

    State state() const;
    QUrl expected() const { return m_expected; }
    int displaced() const { return m_displaced; }
    // The page navigated itself in the last few seconds.
    bool navigatedItselfLately(qint64 nowMs) const;

private:
    bool expecting(const QUrl &url) const;
    bool leavingPageAgain(const QUrl &url) const;
    void lift();

    QUrl m_expected; // where the program sent the pane, until that page has loaded
    bool m_started = false;
    int m_expectations = 0; // expect() calls, so that a late check knows its own
    int m_displaced = 0;    // times the page being left navigated first
    qint64 m_lastOwnNavigationMs = -1;
    // The page being left, when it navigated itself lately: its next navigation to itself (a new
    // query on the same address) is told apart from a redirect of the expected page.
    QUrl m_leavingItself;
};
