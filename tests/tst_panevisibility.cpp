#include "browser/webenginepane.h"
#include "tests/enginesupport/localhttpserver.h"
#include "tests/enginesupport/pagescript.h"
#include "tests/enginesupport/realpanes.h"

#include <QGuiApplication>
#include <QProcess>
#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <QWindow>
#include <QtEndian>

#include <cmath>
#include <memory>

namespace {

// A page as a web application is: a 10 ms timer driving something, a poll of its server every
// 500 ms, and a note of every change of its visibility. Counted with the page's own clock.
const QString busyScript = QStringLiteral(R"(<script>
var changes = [], ticks = [], hiddenAt = -1, polls = 0;
document.addEventListener('visibilitychange', function () {
  changes.push(document.visibilityState);
  if (document.hidden) hiddenAt = performance.now();
});
setInterval(function () { ticks.push(performance.now()); if (ticks.length > 1000) ticks.shift(); }, 10);
setInterval(function () { fetch('/poll?' + (++polls), {cache: 'no-store'}); }, 500);
function ticksWithin(ms) {
  var from = performance.now() - ms;
  return ticks.filter(function (t) { return t > from; }).length;
}
function hiddenFor() { return document.hidden ? performance.now() - hiddenAt : -1; }
</script>)");

// A loud tone of two seconds, 8-bit mono at 8 kHz, as a WAV file.
QByteArray toneWav()
{
    constexpr int rate = 8000;
    QByteArray samples;
    for (int i = 0; i < rate * 2; ++i)
        samples.append(char(128 + std::lround(100 * std::sin(i * 2 * M_PI * 440 / rate))));
    auto le32 = [](quint32 v) {
        QByteArray b(4, '\0');
        qToLittleEndian(v, b.data());
        return b;
    };
    auto le16 = [](quint16 v) {
        QByteArray b(2, '\0');
        qToLittleEndian(v, b.data());
        return b;
    };
    return "RIFF" + le32(36 + samples.size()) + "WAVEfmt " + le32(16) + le16(1) + le16(1) +
           le32(rate) + le32(rate) + le16(1) + le16(8) + "data" + le32(samples.size()) + samples;
}

} // namespace

// A collapsed pane's page is told it is out of sight, as a browser's background tab is, and keeps
// running; the window minimised hides every page.
class TestPaneVisibility : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void collapsedPaneIsHiddenAndKeepsRunning();
    void collapsedPaneKeepsPlayingItsSound();
    void minimisedWindowHidesThePages();
    // Under X11 with a window manager (tst_panevisibility_covered, _desktop).
    void coveredWindowHidesThePages();
    void windowOnAnotherDesktopHidesThePages();

private:
    bool open(const QString &path);
    QWebEnginePage *page() const
    {
        return qobject_cast<QWebEngineView *>(m_pane->engineView())->page();
    }
    QVariant script(const QString &text) const { return runPageScript(page(), text); }
    int polls() const;
    QString visibility() const
    {
        return script(QStringLiteral("document.visibilityState")).toString();
    }

    std::unique_ptr<LocalHttpServer> m_server;
    std::unique_ptr<PaneWindow> m_window;
    WebEnginePane *m_pane = nullptr;
};

void TestPaneVisibility::init()
{
    m_server = std::make_unique<LocalHttpServer>();
    m_server->setPage(QStringLiteral("/busy"), htmlPage(QStringLiteral("Busy"), busyScript));
    m_server->setPage(QStringLiteral("/poll"), "{}", "application/json");
    m_server->setPage(QStringLiteral("/tone.wav"), toneWav(), "audio/wav");
    m_server->setPage(
        QStringLiteral("/sound"),
        htmlPage(QStringLiteral("Sound"),
                 QStringLiteral("<audio id=\"tone\" src=\"/tone.wav\" loop></audio>"
                                "<script>onclick = function () { tone.play(); };</script>") +
                     busyScript));
    m_window = std::make_unique<PaneWindow>();
    m_pane = m_window->pane();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
}

void TestPaneVisibility::cleanup()
{
    m_window.reset();
    m_server.reset();
}

bool TestPaneVisibility::open(const QString &path)
{
    m_pane->Navigate(m_server->url(path).toString(), QVariant(2));
    return QTest::qWaitFor(
        [&] {
            return m_pane->engineView() &&
                   script(QStringLiteral("location.pathname + ' ' + document.readyState"))
                           .toString() == path + QLatin1String(" complete");
        },
        20000);
}

int TestPaneVisibility::polls() const
{
    int count = 0;
    for (const QString &request : m_server->requests())
        count += request.startsWith(QLatin1String("/poll?"));
    return count;
}

void TestPaneVisibility::collapsedPaneIsHiddenAndKeepsRunning()
{
    QVERIFY(open(QStringLiteral("/busy")));
    QCOMPARE(script(QStringLiteral("document.visibilityState")).toString(),
             QStringLiteral("visible"));
    QTRY_VERIFY_WITH_TIMEOUT(script(QStringLiteral("ticksWithin(1000)")).toInt() >= 30, 20000);

    m_window->collapsePane();
    QTRY_COMPARE_WITH_TIMEOUT(script(QStringLiteral("document.visibilityState")).toString(),
                              QStringLiteral("hidden"), 10000);
    QCOMPARE(script(QStringLiteral("changes.join()")).toString(), QStringLiteral("hidden"));
    // Still collapsed as far as the page can tell.
    QTRY_COMPARE(script(QStringLiteral("innerWidth + 'x' + innerHeight")).toString(),
                 collapsedPageSize());
    const int pollsBefore = polls();
    // The last three seconds of four hidden hold only throttled runs of the 10 ms timer.
    QTRY_VERIFY_WITH_TIMEOUT(script(QStringLiteral("hiddenFor()")).toDouble() > 4000, 30000);
    const int hiddenTicks = script(QStringLiteral("ticksWithin(3000)")).toInt();
    QVERIFY2(hiddenTicks <= 15, qPrintable(QStringLiteral("%1 runs in 3 s").arg(hiddenTicks)));
    // Its server still hears from it.
    QTRY_VERIFY_WITH_TIMEOUT(polls() >= pollsBefore + 2, 30000);

    m_window->showPane();
    QTRY_COMPARE_WITH_TIMEOUT(script(QStringLiteral("document.visibilityState")).toString(),
                              QStringLiteral("visible"), 10000);
    QCOMPARE(script(QStringLiteral("changes.join()")).toString(), QStringLiteral("hidden,visible"));
    QTRY_VERIFY_WITH_TIMEOUT(script(QStringLiteral("ticksWithin(1000)")).toInt() >= 30, 20000);
    QCOMPARE(m_server->requestCount(QStringLiteral("/busy")), 1);
}

void TestPaneVisibility::collapsedPaneKeepsPlayingItsSound()
{
    QVERIFY(open(QStringLiteral("/sound")));
    // Sound plays once the user asks for it, with a click in the page.
    QWidget *surface = m_pane->engineView()->focusProxy();
    QVERIFY(surface);
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
            QTest::mouseClick(surface, Qt::LeftButton, {}, QPoint(100, 100));
            return script(QStringLiteral("!tone.paused")).toBool();
        }(),
        20000);
    QTRY_VERIFY_WITH_TIMEOUT(
        script(QStringLiteral("!tone.paused && tone.currentTime > 0")).toBool(), 20000);
    m_window->collapsePane();
    QTRY_COMPARE_WITH_TIMEOUT(script(QStringLiteral("document.visibilityState")).toString(),
                              QStringLiteral("hidden"), 10000);
    // Hidden, it plays on: two seconds of the tone go by, looping.
    QCOMPARE(script(QStringLiteral("tone.played.length = 0; window.heard = 0; "
                                   "tone.addEventListener('timeupdate', function () { ++heard; }); "
                                   "0"))
                 .toInt(),
             0);
    QTRY_VERIFY_WITH_TIMEOUT(script(QStringLiteral("hiddenFor() > 2000 && heard >= 4")).toBool(),
                             30000);
    QVERIFY(!script(QStringLiteral("tone.paused")).toBool());
    QCOMPARE(m_server->requestCount(QStringLiteral("/sound")), 1);
}

void TestPaneVisibility::minimisedWindowHidesThePages()
{
    QVERIFY(open(QStringLiteral("/busy")));
    m_window->setWindowState(Qt::WindowMinimized);
    QTRY_COMPARE_WITH_TIMEOUT(script(QStringLiteral("document.visibilityState")).toString(),
                              QStringLiteral("hidden"), 10000);
    m_window->setWindowState(Qt::WindowNoState);
    QTRY_COMPARE_WITH_TIMEOUT(script(QStringLiteral("document.visibilityState")).toString(),
                              QStringLiteral("visible"), 10000);

    // Restored, the window shows again only the page whose pane is shown.
    m_window->collapsePane();
    QTRY_COMPARE_WITH_TIMEOUT(script(QStringLiteral("document.visibilityState")).toString(),
                              QStringLiteral("hidden"), 10000);
    m_window->setWindowState(Qt::WindowMinimized);
    QTRY_VERIFY(m_window->windowHandle()->windowStates() & Qt::WindowMinimized);
    m_window->setWindowState(Qt::WindowNoState);
    QTRY_VERIFY(!(m_window->windowHandle()->windowStates() & Qt::WindowMinimized));
    QCoreApplication::processEvents();
    QVERIFY(!page()->isVisible());
    QCOMPARE(script(QStringLiteral("document.visibilityState")).toString(),
             QStringLiteral("hidden"));
    QCOMPARE(m_server->requestCount(QStringLiteral("/busy")), 1);
}

void TestPaneVisibility::coveredWindowHidesThePages()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        QSKIP("needs X11 and a window manager: tst_panevisibility_covered");
    QVERIFY(open(QStringLiteral("/busy")));
    QTRY_COMPARE(visibility(), QStringLiteral("visible"));
    QWidget cover;
    cover.setWindowTitle(QStringLiteral("cover"));
    cover.showFullScreen();
    QTRY_COMPARE_WITH_TIMEOUT(visibility(), QStringLiteral("hidden"), 10000);
    cover.hide();
    QTRY_COMPARE_WITH_TIMEOUT(visibility(), QStringLiteral("visible"), 10000);

    // Uncovered, a collapsed pane's page stays hidden.
    m_window->collapsePane();
    QTRY_COMPARE_WITH_TIMEOUT(visibility(), QStringLiteral("hidden"), 10000);
    cover.showFullScreen();
    QTRY_VERIFY(cover.windowHandle()->isExposed());
    cover.hide();
    QTRY_VERIFY(!cover.windowHandle()->isExposed());
    QCoreApplication::processEvents();
    QCOMPARE(visibility(), QStringLiteral("hidden"));
    QCOMPARE(script(QStringLiteral("changes.join()")).toString(),
             QStringLiteral("hidden,visible,hidden"));
    QCOMPARE(m_server->requestCount(QStringLiteral("/busy")), 1);
}

void TestPaneVisibility::windowOnAnotherDesktopHidesThePages()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        QSKIP("needs X11 and a window manager: tst_panevisibility_desktop");
    QVERIFY(open(QStringLiteral("/busy")));
    QTRY_COMPARE(visibility(), QStringLiteral("visible"));
    // As the user's switch of desktop does: the window manager's own command line tool.
    QCOMPARE(
        QProcess::execute(QStringLiteral("wmctrl"), {QStringLiteral("-s"), QStringLiteral("1")}),
        0);
    QTRY_COMPARE_WITH_TIMEOUT(visibility(), QStringLiteral("hidden"), 10000);
    QCOMPARE(
        QProcess::execute(QStringLiteral("wmctrl"), {QStringLiteral("-s"), QStringLiteral("0")}),
        0);
    QTRY_COMPARE_WITH_TIMEOUT(visibility(), QStringLiteral("visible"), 10000);
    QCOMPARE(m_server->requestCount(QStringLiteral("/busy")), 1);
}

QTEST_MAIN(TestPaneVisibility)
#include "tst_panevisibility.moc"
