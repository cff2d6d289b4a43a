#include "childprocesses.h"
#include "exception.h"
#include "localhttpserver.h"
#include "navigationplan.h"
#include "pagescript.h"
#include "webenginepane.h"

#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QAction>
#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QWebEngineHistory>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <csignal>

class TestWebEnginePane : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void noViewAndNoRendererBeforeFirstNavigation();
    void navigationLoadsThePage();
    void collapsedPaneKeepsItsPage();
    void flagTwoReplacesTheHistoryEntry();
    void flagZeroAddsAnEntry();
    void addressIsDataNotScript();
    void refusedAddressesLeaveThePageAndTheProgram_data();
    void refusedAddressesLeaveThePageAndTheProgram();
    void newWindowLinkOpensInThePane();
    void crashedRendererComesBackAtNextNavigation();
    void badPagesNeitherHangNorBreakThePane_data();
    void badPagesNeitherHangNorBreakThePane();
    void navigationWinsOverAScriptThatNeverEnds_data();
    void navigationWinsOverAScriptThatNeverEnds();
    void webAddressAfterALocalFileIsRequested();
    void theEngineSpeaksRussian();
    void permissionRequestsAreAskedInRussian_data();
    void permissionRequestsAreAskedInRussian();

private:
    // Navigates and waits for the load to finish; false when it failed or timed out.
    bool navigateAndWait(const QString &address, int flags = 2);
    QWebEngineView *view() const { return qobject_cast<QWebEngineView *>(m_pane->engineView()); }
    QString currentTitle() const { return view()->page()->title(); }

    std::unique_ptr<LocalHttpServer> m_server;
    std::unique_ptr<QWidget> m_window;
    WebEnginePane *m_pane = nullptr;
};

void TestWebEnginePane::init()
{
    m_server = std::make_unique<LocalHttpServer>();
    m_server->setPage(QStringLiteral("/a"), htmlPage(QStringLiteral("A")));
    m_server->setPage(QStringLiteral("/b"), htmlPage(QStringLiteral("B")));
    m_server->setPage(QStringLiteral("/c"), htmlPage(QStringLiteral("C")));
    m_server->setPage(QStringLiteral("/links"),
                      htmlPage(QStringLiteral("Links"),
                               QStringLiteral("<a id=\"away\" href=\"/c\" target=\"_blank\">away</a>")));
    m_window = std::make_unique<QWidget>();
    m_window->resize(800, 480);
    m_pane = new WebEnginePane(m_window.get());
    m_pane->setGeometry(15, 15, 770, 440);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
}

void TestWebEnginePane::cleanup()
{
    m_window.reset();
    m_server.reset();
}

bool TestWebEnginePane::navigateAndWait(const QString &address, int flags)
{
    bool finished = false;
    bool ok = false;
    QMetaObject::Connection connection;
    // Only the load of this address counts: an earlier one may still be ending.
    const QUrl target = urlFromAddress(address);
    auto watch = [&] {
        connection = QObject::connect(view()->page(), &QWebEnginePage::loadFinished,
                                      [&](bool success) {
                                          const auto same = [&](const QUrl &url) {
                                              return QUrl::fromPercentEncoding(url.toEncoded())
                                                     == QUrl::fromPercentEncoding(target.toEncoded());
                                          };
                                          if (!same(view()->page()->url()) && !same(view()->page()->requestedUrl()))
                                              return;
                                          finished = true;
                                          ok = success;
                                      });
    };
    if (view())
        watch();
    m_pane->Navigate(address, QVariant(flags));
    if (!connection)
        watch();
    const bool arrived = QTest::qWaitFor([&] { return finished; }, 20000);
    QObject::disconnect(connection);
    return arrived && ok;
}

void TestWebEnginePane::noViewAndNoRendererBeforeFirstNavigation()
{
    QCOMPARE(view(), nullptr);
    QVERIFY(!childProcessNames().contains(QStringLiteral("QtWebEngineProc")));
    QVERIFY(navigateAndWait(m_server->url(QStringLiteral("/a")).toString()));
    QVERIFY(view());
    QVERIFY(childProcessNames().contains(QStringLiteral("QtWebEngineProc")));
}

void TestWebEnginePane::navigationLoadsThePage()
{
    QVERIFY(navigateAndWait(m_server->url(QStringLiteral("/a")).toString()));
    QCOMPARE(currentTitle(), QStringLiteral("A"));
    QCOMPARE(m_server->requestCount(QStringLiteral("/a")), 1);
}

void TestWebEnginePane::collapsedPaneKeepsItsPage()
{
    QVERIFY(navigateAndWait(m_server->url(QStringLiteral("/a")).toString()));
    QWebEnginePage *page = view()->page();
    QCOMPARE(runPageScript(page, QStringLiteral("window.marker = 42")).toInt(), 42);
    m_pane->setHeight(0);
    m_pane->setWidth(0);
    QTest::qWait(300);
    m_pane->setHeight(440);
    m_pane->setWidth(770);
    QCOMPARE(runPageScript(page, QStringLiteral("window.marker")).toInt(), 42);
    QCOMPARE(m_server->requestCount(QStringLiteral("/a")), 1);
}

void TestWebEnginePane::flagTwoReplacesTheHistoryEntry()
{
    QVERIFY(navigateAndWait(m_server->url(QStringLiteral("/a")).toString()));
    QVERIFY(navigateAndWait(m_server->url(QStringLiteral("/b")).toString()));
    QWebEngineHistory *history = view()->page()->history();
    QCOMPARE(history->count(), 1);
    QCOMPARE(view()->url(), m_server->url(QStringLiteral("/b")));
    QVERIFY(navigateAndWait(m_server->url(QStringLiteral("/b")).toString()));
    QCOMPARE(history->count(), 1);
    QCOMPARE(m_server->requestCount(QStringLiteral("/b")), 2);
}

void TestWebEnginePane::flagZeroAddsAnEntry()
{
    QVERIFY(navigateAndWait(m_server->url(QStringLiteral("/a")).toString(), 0));
    QVERIFY(navigateAndWait(m_server->url(QStringLiteral("/b")).toString(), 0));
    QCOMPARE(view()->page()->history()->count(), 2);
}

void TestWebEnginePane::addressIsDataNotScript()
{
    QVERIFY(navigateAndWait(m_server->url(QStringLiteral("/a")).toString()));
    const QString hostile = m_server->url(QStringLiteral("/b")).toString()
                            + QStringLiteral("?q=');document.title='pwned';//\"");
    QVERIFY(navigateAndWait(hostile));
    QCOMPARE(currentTitle(), QStringLiteral("B"));
    const QStringList toB = m_server->requests().filter(QRegularExpression(QStringLiteral("^/b\\?q=")));
    QCOMPARE(toB.size(), 1);
    QCOMPARE(view()->page()->history()->count(), 1);
}

void TestWebEnginePane::refusedAddressesLeaveThePageAndTheProgram_data()
{
    QTest::addColumn<QString>("address");
    QTest::newRow("script") << QStringLiteral("javascript:document.title='x'");
    // Each of these would end or freeze this very process if it reached the engine.
    QTest::newRow("browser crash") << QStringLiteral("chrome://inducebrowsercrashforrealz");
    QTest::newRow("UI thread hang") << QStringLiteral("chrome://uithreadhang");
    QTest::newRow("about: alias") << QStringLiteral("about:inducebrowsercrashforrealz");
}

void TestWebEnginePane::refusedAddressesLeaveThePageAndTheProgram()
{
    QFETCH(QString, address);
    QVERIFY(navigateAndWait(m_server->url(QStringLiteral("/a")).toString()));
    QVERIFY_THROWS_EXCEPTION(Exception, m_pane->Navigate(address, QVariant(2)));
    QVERIFY_THROWS_EXCEPTION(Exception, m_pane->Navigate(address, QVariant(0)));
    QTest::qWait(200);
    QCOMPARE(currentTitle(), QStringLiteral("A"));
    QVERIFY(navigateAndWait(m_server->url(QStringLiteral("/b")).toString()));
    QCOMPARE(currentTitle(), QStringLiteral("B"));
}

void TestWebEnginePane::newWindowLinkOpensInThePane()
{
    QVERIFY(navigateAndWait(m_server->url(QStringLiteral("/links")).toString()));
    QWebEnginePage *page = view()->page();
    // A user's click: scripts may not open windows without one.
    QWidget *surface = view()->focusProxy() ? view()->focusProxy() : view();
    const QVariantList rect = runPageScript(page, QStringLiteral("(function(){var r=document.getElementById('away')"
                                                             ".getBoundingClientRect();return [r.x+3,r.y+3];})()"))
                                  .toList();
    QCOMPARE(rect.size(), 2);
    QTest::mouseClick(surface, Qt::LeftButton, {}, QPoint(rect[0].toInt(), rect[1].toInt()));
    QTRY_COMPARE_WITH_TIMEOUT(view()->url(), m_server->url(QStringLiteral("/c")), 10000);
    QTRY_COMPARE_WITH_TIMEOUT(currentTitle(), QStringLiteral("C"), 10000);
}

void TestWebEnginePane::crashedRendererComesBackAtNextNavigation()
{
    QVERIFY(navigateAndWait(m_server->url(QStringLiteral("/a")).toString()));
    QWebEnginePage *page = view()->page();
    QSignalSpy terminated(page, &QWebEnginePage::renderProcessTerminated);
    const qint64 pid = page->renderProcessPid();
    QVERIFY(pid > 0);
    ::kill(pid_t(pid), SIGKILL);
    QVERIFY(terminated.wait(10000));
    QVERIFY(m_window->isVisible());
    QVERIFY(navigateAndWait(m_server->url(QStringLiteral("/b")).toString()));
    QCOMPARE(currentTitle(), QStringLiteral("B"));
    QVERIFY(page->renderProcessPid() != pid);
}

void TestWebEnginePane::badPagesNeitherHangNorBreakThePane_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("address"); // used when path is empty
    QTest::newRow("never answers") << QStringLiteral("/hang") << QString();
    QTest::newRow("garbage") << QStringLiteral("/garbage") << QString();
    QTest::newRow("huge page") << QStringLiteral("/huge") << QString();
    QTest::newRow("not an address") << QString() << QStringLiteral(":::: <>");
    QTest::newRow("control characters") << QString() << QStringLiteral("\x01\x02http://a\tb");
    QTest::newRow("10,000 characters") << QString() << QStringLiteral("http://127.0.0.1:9/") + QString(10000, QLatin1Char('x'));
}

// Navigate returns at once whatever the page does, and the pane opens the next page as usual.
void TestWebEnginePane::badPagesNeitherHangNorBreakThePane()
{
    QFETCH(QString, path);
    QFETCH(QString, address);
    m_server->setPage(QStringLiteral("/huge"),
                      htmlPage(QStringLiteral("Huge"), QString(5 * 1024 * 1024, QLatin1Char('w'))));
    QVERIFY(navigateAndWait(m_server->url(QStringLiteral("/a")).toString()));
    m_pane->Navigate(path.isEmpty() ? address : m_server->url(path).toString(), QVariant(2));
    bool loopRuns = false;
    QTimer::singleShot(50, [&] { loopRuns = true; });
    QTRY_VERIFY(loopRuns);
    QVERIFY(navigateAndWait(m_server->url(QStringLiteral("/c")).toString(), 0));
    QCOMPARE(currentTitle(), QStringLiteral("C"));
}

int main(int argc, char **argv)
{
    // Keep the engine's profile out of the user's folders.
    QTemporaryDir data;
    qputenv("XDG_DATA_HOME", data.path().toUtf8());
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    TestWebEnginePane test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_webenginepane.moc"

void TestWebEnginePane::navigationWinsOverAScriptThatNeverEnds_data()
{
    QTest::addColumn<QString>("body");
    QTest::addColumn<int>("flags");
    // Loaded, then stuck: the pane counts as holding a page.
    QTest::newRow("after loading, replace") << QStringLiteral("<script>setTimeout(function(){for(;;){}},50)</script>") << 2;
    QTest::newRow("after loading, load") << QStringLiteral("<script>setTimeout(function(){for(;;){}},50)</script>") << 0;
    // Stuck before it has finished loading.
    QTest::newRow("while loading") << QStringLiteral("<script>for(;;){}</script>") << 2;
}

// Whatever the page's script does, the next address opens, and the stuck renderer is ended rather
// than left burning a processor.
void TestWebEnginePane::navigationWinsOverAScriptThatNeverEnds()
{
    QFETCH(QString, body);
    QFETCH(int, flags);
    m_server->setPage(QStringLiteral("/spin"), htmlPage(QStringLiteral("Spin"), body));
    QVERIFY(navigateAndWait(m_server->url(QStringLiteral("/a")).toString()));
    m_pane->Navigate(m_server->url(QStringLiteral("/spin")).toString(), QVariant(flags));
    QTRY_COMPARE_WITH_TIMEOUT(m_server->requestCount(QStringLiteral("/spin")), 1, 20000);
    QTest::qWait(500);
    const qint64 stuck = view()->page()->renderProcessPid();
    QVERIFY(stuck > 0);

    // The ended page's own load may report failure first: wait for the title.
    m_pane->Navigate(m_server->url(QStringLiteral("/b")).toString(), QVariant(flags));
    QTRY_COMPARE_WITH_TIMEOUT(currentTitle(), QStringLiteral("B"), 20000);
    QVERIFY(navigateAndWait(m_server->url(QStringLiteral("/c")).toString(), flags));
    QCOMPARE(currentTitle(), QStringLiteral("C"));
    QTRY_VERIFY_WITH_TIMEOUT(::kill(pid_t(stuck), 0) != 0, 10000);
}

// A local file's page cannot replace itself with a web address; the pane loads it instead.
void TestWebEnginePane::webAddressAfterALocalFileIsRequested()
{
    QTemporaryDir folder;
    QFile file(folder.filePath(QStringLiteral("local.html")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(htmlPage(QStringLiteral("Local")));
    file.close();
    QVERIFY(navigateAndWait(QUrl::fromLocalFile(file.fileName()).toString()));
    QCOMPARE(currentTitle(), QStringLiteral("Local"));
    QVERIFY(navigateAndWait(m_server->url(QStringLiteral("/a")).toString()));
    QCOMPARE(m_server->requestCount(QStringLiteral("/a")), 1);
    QCOMPARE(currentTitle(), QStringLiteral("A"));
}

// Whatever the system's language, the engine's error pages and menus are in Russian.
void TestWebEnginePane::theEngineSpeaksRussian()
{
    QVERIFY(!navigateAndWait(QStringLiteral("http://127.0.0.1:9/")));
    QString text;
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
            bool done = false;
            view()->page()->toPlainText([&](const QString &plain) {
                text = plain;
                done = true;
            });
            QTest::qWaitFor([&] { return done; }, 5000);
            return text.contains(QRegularExpression(QStringLiteral("[А-Яа-яЁё]{4,}")));
        }(),
        20000);
    QVERIFY2(!text.contains(QStringLiteral("This site can")), qPrintable(text));
    QCOMPARE(view()->page()->action(QWebEnginePage::Back)->text(), QStringLiteral("Назад"));
    QCOMPARE(view()->page()->action(QWebEnginePage::Reload)->text(), QStringLiteral("Перезагрузить"));
}

void TestWebEnginePane::permissionRequestsAreAskedInRussian_data()
{
    QTest::addColumn<QString>("answer"); // the button pressed, or "close"
    QTest::addColumn<QString>("result");
    QTest::newRow("allowed") << QStringLiteral("Разрешить") << QStringLiteral("granted");
    QTest::newRow("refused") << QStringLiteral("Запретить") << QStringLiteral("denied");
    QTest::newRow("closed") << QStringLiteral("close") << QStringLiteral("denied");
}

// A page asking for a permission gets an answer from the user, never waits for ever.
void TestWebEnginePane::permissionRequestsAreAskedInRussian()
{
    QFETCH(QString, answer);
    QFETCH(QString, result);
    m_server->setPage(QStringLiteral("/notify"),
                      htmlPage(QStringLiteral("Asking"), QStringLiteral("<script>Notification.requestPermission()"
                                                                        ".then(function(r){document.title=r;});</script>")));
    QVERIFY(navigateAndWait(m_server->url(QStringLiteral("/notify")).toString()));
    QMessageBox *question = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
            for (QWidget *widget : QApplication::topLevelWidgets())
                if (widget->objectName() == QLatin1String("permissionQuestion") && widget->isVisible())
                    question = qobject_cast<QMessageBox *>(widget);
            return question != nullptr;
        }(),
        10000);
    QVERIFY2(question->text().contains(QStringLiteral("Сайт 127.0.0.1")), qPrintable(question->text()));
    QVERIFY(question->text().contains(QStringLiteral("уведомления")));
    if (answer == QLatin1String("close")) {
        question->close();
    } else {
        for (QAbstractButton *button : question->buttons())
            if (button->text() == answer)
                button->click();
    }
    QTRY_COMPARE_WITH_TIMEOUT(currentTitle(), result, 10000);
}
