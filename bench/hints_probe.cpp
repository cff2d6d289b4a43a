// Whether the web engine opens a connection ahead of a request, as a browser does for a page's
// preconnect hints: hints_probe ORIGIN. A hidden page of the shared kind of profile carries
// <link rel="preconnect"> and <link rel="dns-prefetch"> hints for ORIGIN (with site icons off, so
// that the page itself asks the site for nothing), then, after HOLD_MS, a second page of the same
// profile opens ORIGIN/p1, and, once that page's connection is idle, a third ORIGIN/p2. Prints
// "hinted", "first", "second" as each is done, for bench/connectahead.py to read the site's counts
// of connections and requests between.
#include <QApplication>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>

#include <cstdio>

namespace {

constexpr int holdMs = 3000;

void say(const char *what)
{
    std::printf("%s\n", what);
    std::fflush(stdout);
}

// Loads the page's address and waits for the end of the load.
bool loaded(QWebEnginePage &page, const QUrl &address)
{
    bool finished = false;
    bool ok = false;
    QObject::connect(&page, &QWebEnginePage::loadFinished, [&](bool success) {
        finished = true;
        ok = success;
    });
    page.load(address);
    while (!finished)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    return ok;
}

void hold(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QString origin = app.arguments().value(1);
    QWebEngineProfile profile(QStringLiteral("hints-probe"));
    QWebEnginePage hints(&profile);
    hints.settings()->setAttribute(QWebEngineSettings::AutoLoadIconsForPage, false);
    bool finished = false;
    QObject::connect(&hints, &QWebEnginePage::loadFinished, [&] { finished = true; });
    // Given the site's own address as its base, as a page of that site would have it.
    hints.setHtml(
        QStringLiteral("<!DOCTYPE html><html><head><link rel=\"preconnect\" href=\"%1\">"
                       "<link rel=\"dns-prefetch\" href=\"%1\"></head><body></body></html>")
            .arg(origin),
        QUrl(origin + QStringLiteral("/")));
    while (!finished)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    hold(holdMs);
    say("hinted");
    QWebEnginePage first(&profile);
    if (!loaded(first, QUrl(origin + QStringLiteral("/p1"))))
        return 1;
    say("first");
    // The first page's own requests (its icon) over, its connection lies idle in the pool.
    hold(holdMs);
    QWebEnginePage second(&profile);
    if (!loaded(second, QUrl(origin + QStringLiteral("/p2"))))
        return 1;
    say("second");
    return 0;
}
