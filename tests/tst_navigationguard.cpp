#include "browser/navigationguard.h"

#include <QTest>

// clang-format off
// The guard's rules, one row each: a sequence of what the engine tells, written as steps separated
// by ";", each with the answer the guard must give after "->".
//   expect URL [from URL]             the program sends the pane to URL (the page showing "from")
//   request URL KIND [frame] -> allow|refuse
//                                     the page asks to navigate (KIND typed, redirect or link)
//   started|ended|cancelled URL -> none|again|await|lifted|gaveup
//                                     the engine tells of a load
//   unstarted [N] -> load|none        the late check of the last expectation (or the Nth)
//   restart -> giveup|none            the late check after a cancelled load
//   wait MS                           time passes
//   state -> free|awaiting|loading
// Addresses are short names: "a" is http://a.example/, "a?2" http://a.example/?2, "file" a file.
// clang-format on
class TestNavigationGuard : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void rules_data();
    void rules();
};

namespace {

QUrl address(const QString &name)
{
    if (name == QLatin1String("file"))
        return QUrl(QStringLiteral("file:///tmp/page.html"));
    const QStringList parts = name.split(QLatin1Char('?'));
    QUrl url(QStringLiteral("http://%1.example/").arg(parts.first()));
    if (parts.size() > 1)
        url.setQuery(parts.at(1));
    return url;
}

QString actionName(NavigationGuard::Action action)
{
    switch (action) {
    case NavigationGuard::Action::None:
        return QStringLiteral("none");
    case NavigationGuard::Action::LoadExpected:
        return QStringLiteral("again");
    case NavigationGuard::Action::AwaitRestart:
        return QStringLiteral("await");
    case NavigationGuard::Action::Lifted:
        return QStringLiteral("lifted");
    case NavigationGuard::Action::GaveUp:
        return QStringLiteral("gaveup");
    }
    return {};
}

QString stateName(NavigationGuard::State state)
{
    switch (state) {
    case NavigationGuard::State::Free:
        return QStringLiteral("free");
    case NavigationGuard::State::Awaiting:
        return QStringLiteral("awaiting");
    case NavigationGuard::State::Loading:
        return QStringLiteral("loading");
    }
    return {};
}

NavigationGuard::Request requestKind(const QString &name)
{
    if (name == QLatin1String("typed"))
        return NavigationGuard::Request::Typed;
    if (name == QLatin1String("redirect"))
        return NavigationGuard::Request::Redirect;
    return NavigationGuard::Request::Other;
}

// Plays the steps; returns the first step whose answer differs, with what the guard said.
QString firstDifference(const QString &script)
{
    NavigationGuard guard;
    qint64 now = 100000;
    QList<QPair<int, QUrl>> expectations;
    QUrl awaitingRestart;
    for (const QString &step : script.split(QLatin1Char(';'))) {
        const QStringList sides = step.split(QStringLiteral("->"));
        const QStringList words = sides.first().split(QLatin1Char(' '), Qt::SkipEmptyParts);
        const QString want = sides.size() > 1 ? sides.at(1).trimmed() : QString();
        const QString verb = words.first();
        QString got;
        if (verb == QLatin1String("expect")) {
            const QUrl from = words.size() > 3 ? address(words.at(3)) : QUrl();
            const QUrl url =
                words.at(1) == QLatin1String("nothing") ? QUrl() : address(words.at(1));
            expectations.append({guard.expect(url, from, now), url});
        } else if (verb == QLatin1String("request")) {
            const bool mainFrame = words.size() < 4 || words.at(3) != QLatin1String("frame");
            const QUrl url = address(words.at(1));
            guard.noteRequest(url, requestKind(words.at(2)), mainFrame, now);
            got = guard.allows(url, requestKind(words.at(2)), mainFrame) ? QStringLiteral("allow")
                                                                         : QStringLiteral("refuse");
        } else if (verb == QLatin1String("started") || verb == QLatin1String("ended") ||
                   verb == QLatin1String("cancelled")) {
            const auto load = verb == QLatin1String("started") ? NavigationGuard::Load::Started
                              : verb == QLatin1String("ended") ? NavigationGuard::Load::Ended
                                                               : NavigationGuard::Load::Cancelled;
            const QUrl before = guard.expected();
            const NavigationGuard::Action action = guard.follow(load, address(words.at(1)));
            if (action == NavigationGuard::Action::AwaitRestart)
                awaitingRestart = before;
            got = actionName(action);
        } else if (verb == QLatin1String("unstarted")) {
            const auto [number, url] = expectations.at(words.size() > 1 ? words.at(1).toInt() - 1
                                                                        : expectations.size() - 1);
            got = guard.unstartedOverdue(number, url) ? QStringLiteral("load")
                                                      : QStringLiteral("none");
        } else if (verb == QLatin1String("restart")) {
            got = guard.restartOverdue(awaitingRestart) ? QStringLiteral("giveup")
                                                        : QStringLiteral("none");
        } else if (verb == QLatin1String("wait")) {
            now += words.at(1).toLongLong();
        } else if (verb == QLatin1String("state")) {
            got = stateName(guard.state());
        } else {
            return QStringLiteral("unknown step: ") + step;
        }
        if (got != want)
            return QStringLiteral("%1 -> %2").arg(sides.first().trimmed(), got);
    }
    return {};
}

} // namespace

void TestNavigationGuard::rules_data()
{
    QTest::addColumn<QString>("script");

    QTest::newRow("nothing expected: the page goes where it likes")
        << "state -> free; request b link -> allow; started b -> none";
    QTest::newRow("the page being left cannot leave for elsewhere")
        << "expect a; state -> awaiting; request b link -> refuse; request b redirect -> refuse";
    QTest::newRow("the expected address and the program's own loads pass")
        << "expect a; request a link -> allow; request c typed -> allow";
    QTest::newRow("a frame inside the page navigates freely")
        << "expect a; request b link frame -> allow";
    QTest::newRow("the expected page loads and the guard is lifted")
        << "expect a; started a -> none; state -> loading; ended a -> lifted; state -> free; "
           "request b link -> allow";
    QTest::newRow("the server redirects the expected page")
        << "expect a; started a -> none; request b redirect -> allow; ended b -> lifted";
    QTest::newRow("a load the engine told no start of counts by its end")
        << "expect a; ended a -> lifted";
    QTest::newRow("the page being left ends its own load before the expected one starts")
        << "expect a; ended b -> none; state -> awaiting";
    QTest::newRow("the page being left starts a load first: the expected page again")
        << "expect a; started b -> again; state -> awaiting; started a -> none; ended a -> lifted";
    QTest::newRow("the page being left cancels the expected load: loaded again")
        << "expect a; started a -> none; cancelled b -> again; state -> awaiting";
    QTest::newRow("displaced 20 times: the guard gives up")
        << QStringList(20, QStringLiteral("started b -> again"))
               .join(QLatin1Char(';'))
               .prepend(QStringLiteral("expect a;"))
               .append(
                   QStringLiteral("; started b -> gaveup; state -> free; request c link -> allow"));
    QTest::newRow("the expected load cancelled under its own address: awaited, then given up")
        << "expect a; started a -> none; cancelled a -> await; wait 2000; restart -> giveup; "
           "state -> free";
    QTest::newRow("a cancelled load that starts again is not given up")
        << "expect a; started a -> none; cancelled a -> await; started a -> none; restart -> none; "
           "state -> loading";
    QTest::newRow("a load never started is made by the program")
        << "expect a; wait 3000; unstarted -> load";
    QTest::newRow("a started load needs no late check")
        << "expect a; started a -> none; unstarted -> none";
    QTest::newRow("a late check of an older expectation does nothing")
        << "expect a; expect a; unstarted 1 -> none; unstarted -> load";
    QTest::newRow("a local file is not guarded")
        << "expect file; state -> free; request b link -> allow";
    QTest::newRow("expecting nothing lifts the guard")
        << "expect a; expect nothing; state -> free; request b link -> allow";
    QTest::newRow("a page that navigated itself lately is remembered for 3 s")
        << "request b?1 link -> allow; wait 2999; expect a from b?1; started a -> none; "
           "request b?2 redirect -> refuse; request c redirect -> allow";
    QTest::newRow("a self-reloading page's new query is no redirect of the expected page")
        << "request b?1 link -> allow; wait 500; expect a from b?1; started a -> none; "
           "request b?7 redirect -> refuse; cancelled b?7 -> again; started a -> none; "
           "ended a -> lifted";
    QTest::newRow("a page quiet for 3 s is forgotten: its address may redirect")
        << "request b?1 link -> allow; wait 3000; expect a from b?1; started a -> none; "
           "request b?2 redirect -> allow";
}

void TestNavigationGuard::rules()
{
    QFETCH(QString, script);
    QCOMPARE(firstDifference(script), QString());
}

QTEST_APPLESS_MAIN(TestNavigationGuard)
#include "tst_navigationguard.moc"
