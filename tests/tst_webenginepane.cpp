#include "browser/navigationplan.h"
#include "browser/webenginepane.h"
#include "core/exception.h"
#include "tests/enginesupport/childprocesses.h"
#include "tests/enginesupport/localhttpserver.h"
#include "tests/enginesupport/pagescript.h"
#include "tests/enginesupport/realpanes.h"
#include "tests/processes/processes.h"
#include "tests/support/printspooler.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QResizeEvent>
#include <QScreen>
#include <QSignalSpy>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWebEngineDownloadRequest>
#include <QWebEngineHistory>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>

#include <csignal>
#include <memory>
#include <optional>
#include <unistd.h>

namespace {

// What poppler's tool says of a PDF: its text (pdftotext), or its number of pages (pdfinfo); empty
// when it could not read it.
QString readPdf(const QByteArray &pdf, const QString &tool)
{
    QTemporaryDir folder;
    QFile file(folder.filePath(QStringLiteral("read.pdf")));
    if (!file.open(QIODevice::WriteOnly) || file.write(pdf) != pdf.size())
        return {};
    file.close();
    QProcess reader;
    reader.start(tool, tool == QLatin1String("pdftotext")
                           ? QStringList{file.fileName(), QStringLiteral("-")}
                           : QStringList{file.fileName()});
    if (!reader.waitForFinished(60000) || reader.exitCode() != 0)
        return {};
    return QString::fromUtf8(reader.readAllStandardOutput());
}

int pdfPages(const QByteArray &pdf)
{
    static const QRegularExpression pages(QStringLiteral("^Pages:\\s+(\\d+)$"),
                                          QRegularExpression::MultilineOption);
    const QRegularExpressionMatch match = pages.match(readPdf(pdf, QStringLiteral("pdfinfo")));
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

} // namespace

class TestWebEnginePane : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase() { m_spooler.reset(); }
    void init();
    void cleanup();
    void noViewAndNoRendererBeforeFirstNavigation();
    void navigationLoadsThePage();
    void collapsedPaneKeepsItsPage();
    void paneShownAgainInOneStepLeavesItsViewAlone();
    void flagTwoReplacesTheHistoryEntry();
    void flagZeroAddsAnEntry();
    void addressIsDataNotScript();
    void refusedAddressesLeaveThePageAndTheProgram_data();
    void refusedAddressesLeaveThePageAndTheProgram();
    void newWindowLinkOpensInThePane();
    void crashedRendererComesBackAtNextNavigation();
    void deadPageSaysWhatHappened();
    void findBarCountsTheMatches();
    void badPagesNeitherHangNorBreakThePane_data();
    void badPagesNeitherHangNorBreakThePane();
    void navigationWinsOverAScriptThatNeverEnds_data();
    void navigationWinsOverAScriptThatNeverEnds();
    void webAddressAfterALocalFileIsRequested();
    void theEngineSpeaksRussian();
    void untrustedCertificateStaysRefused();
    void permissionRequestsAreAskedInRussian_data();
    void permissionRequestsAreAskedInRussian();
    void downloadIsSavedWhereTheUserChooses_data();
    void downloadIsSavedWhereTheUserChooses();
    void failedDownloadIsSaidAndGivenUp_data();
    void failedDownloadIsSaidAndGivenUp();
    void runningDownloadCanBeStopped_data();
    void runningDownloadCanBeStopped();
    void pdfShowsInThePane();
    void printFromThePageOrAFrame_data();
    void printFromThePageOrAFrame();
    void addressWithoutPathIsRequestedOnce_data();
    void addressWithoutPathIsRequestedOnce();
    void loginDialogFitsTheScreenWhateverTheRealm();
    void millionCharactersOfWordsGetTheirPage();

private:
    // Navigates and waits for the load to finish; false when it failed or timed out.
    bool navigateAndWait(const QString &address, int flags = 2);
    QWebEngineView *view() const { return qobject_cast<QWebEngineView *>(m_pane->engineView()); }
    QString currentTitle() const { return view()->page()->title(); }
    // The text of the page the pane shows; "<no answer>" when none came within 5 s.
    QString currentText() const;

    std::unique_ptr<LocalHttpServer> m_server;
    // Made before anything prints: this process asks the spooler only once where it is.
    std::unique_ptr<PrintSpooler> m_spooler;
    std::unique_ptr<PaneWindow> m_window;
    WebEnginePane *m_pane = nullptr;
};

void TestWebEnginePane::initTestCase()
{
    m_spooler = std::make_unique<PrintSpooler>();
}

void TestWebEnginePane::init()
{
    m_server = std::make_unique<LocalHttpServer>();
    m_server->setPage(QStringLiteral("/a"), htmlPage(QStringLiteral("A")));
    m_server->setPage(QStringLiteral("/b"), htmlPage(QStringLiteral("B")));
    m_server->setPage(QStringLiteral("/c"), htmlPage(QStringLiteral("C")));
    m_server->setPage(
        QStringLiteral("/links"),
        htmlPage(QStringLiteral("Links"),
                 QStringLiteral("<a id=\"away\" href=\"/c\" target=\"_blank\">away</a>")));
    m_window = std::make_unique<PaneWindow>();
    m_pane = m_window->pane();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
}

void TestWebEnginePane::cleanup()
{
    m_window.reset();
    m_server.reset();
}

QString TestWebEnginePane::currentText() const
{
    // The answer may come after the wait gave up (at the latest when the page goes): it must not
    // land in this function's frame then.
    auto answer = std::make_shared<std::optional<QString>>();
    view()->page()->toPlainText([answer](const QString &plain) { *answer = plain; });
    return QTest::qWaitFor([&] { return answer->has_value(); }, 5000)
               ? **answer
               : QStringLiteral("<no answer>");
}

bool TestWebEnginePane::navigateAndWait(const QString &address, int flags)
{
    bool finished = false;
    bool ok = false;
    QMetaObject::Connection connection;
    // Only the load of this address counts: an earlier one may still be ending.
    const QUrl target = urlFromAddress(address);
    auto watch = [&] {
        // Only a load of this address ends the wait: one asked for before it (which it may
        // cancel) ends too, and by then the page's requested address is already this one.
        connection =
            QObject::connect(view()->page(), &QWebEnginePage::loadingChanged,
                             [&](const QWebEngineLoadingInfo &info) {
                                 if (info.status() == QWebEngineLoadingInfo::LoadStartedStatus ||
                                     QUrl::fromPercentEncoding(info.url().toEncoded()) !=
                                         QUrl::fromPercentEncoding(target.toEncoded()))
                                     return;
                                 finished = true;
                                 ok = info.status() == QWebEngineLoadingInfo::LoadSucceededStatus;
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
    m_window->collapsePane();
    // The page itself sees the pane collapse: it has no size to lay itself out in.
    QTRY_COMPARE_WITH_TIMEOUT(
        runPageScript(page, QStringLiteral("innerWidth + 'x' + innerHeight")).toString(),
        collapsedPageSize(), 10000);
    m_window->showPane();
    QCOMPARE(runPageScript(page, QStringLiteral("window.marker")).toInt(), 42);
    QCOMPARE(m_server->requestCount(QStringLiteral("/a")), 1);
}

namespace {

// The sizes a widget is given, in turn.
class ResizeRecorder : public QObject
{
public:
    explicit ResizeRecorder(QWidget *widget) { widget->installEventFilter(this); }
    QList<QSize> sizes;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Resize)
            sizes.append(static_cast<QResizeEvent *>(event)->size());
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

void TestWebEnginePane::paneShownAgainInOneStepLeavesItsViewAlone()
{
    QVERIFY(navigateAndWait(m_server->url(QStringLiteral("/a")).toString()));
    ResizeRecorder recorder(view());
    // As a click on the bookmark the pane already shows: all panes collapsed, this one shown.
    m_window->collapsePane();
    m_window->showPane();
    QCoreApplication::processEvents();
    QCOMPARE(recorder.sizes, QList<QSize>());
    QCOMPARE(view()->size(), PaneWindow::paneSize);
    // A collapse that lasts still reaches the view.
    m_window->collapsePane();
    QTRY_COMPARE(recorder.sizes, QList<QSize>{QSize(0, 0)});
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
    const QString hostile = m_server->url(QStringLiteral("/b")).toString() +
                            QStringLiteral("?q=');document.title='pwned';//\"");
    QVERIFY(navigateAndWait(hostile));
    QCOMPARE(currentTitle(), QStringLiteral("B"));
    const QStringList toB =
        m_server->requests().filter(QRegularExpression(QStringLiteral("^/b\\?q=")));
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
    // Longer than the engine takes: it would be dropped unseen, after a minute's work.
    QTest::newRow("a 50 MB paste")
        << QStringLiteral("http://127.0.0.1/") + QString(50'000'000, QLatin1Char('x'));
}

void TestWebEnginePane::refusedAddressesLeaveThePageAndTheProgram()
{
    QFETCH(QString, address);
    QVERIFY(navigateAndWait(m_server->url(QStringLiteral("/a")).toString()));
    QSignalSpy addresses(view()->page(), &QWebEnginePage::urlChanged);
    QVERIFY_THROWS_EXCEPTION(Exception, m_pane->Navigate(address, QVariant(2)));
    QVERIFY_THROWS_EXCEPTION(Exception, m_pane->Navigate(address, QVariant(0)));
    QCOMPARE(currentTitle(), QStringLiteral("A"));
    // The next page is the next address the page has: the refused one was never started.
    QVERIFY(navigateAndWait(m_server->url(QStringLiteral("/b")).toString()));
    QCOMPARE(currentTitle(), QStringLiteral("B"));
    QVERIFY(!addresses.isEmpty());
    QCOMPARE(addresses.first().first().toUrl(), m_server->url(QStringLiteral("/b")));
}

void TestWebEnginePane::newWindowLinkOpensInThePane()
{
    QVERIFY(navigateAndWait(m_server->url(QStringLiteral("/links")).toString()));
    QWebEnginePage *page = view()->page();
    // A user's click: scripts may not open windows without one.
    QWidget *surface = view()->focusProxy() ? view()->focusProxy() : view();
    const QVariantList rect =
        runPageScript(page, QStringLiteral("(function(){var r=document.getElementById('away')"
                                           ".getBoundingClientRect();return [r.x+3,r.y+3];})()"))
            .toList();
    QCOMPARE(rect.size(), 2);
    QTest::mouseClick(surface, Qt::LeftButton, {}, QPoint(rect[0].toInt(), rect[1].toInt()));
    QTRY_COMPARE_WITH_TIMEOUT(view()->url(), m_server->url(QStringLiteral("/c")), 10000);
    QTRY_COMPARE_WITH_TIMEOUT(currentTitle(), QStringLiteral("C"), 10000);
}

// Killed (as the system kills a page that eats its memory), the page is replaced by one saying so,
// whose link loads it again.
void TestWebEnginePane::deadPageSaysWhatHappened()
{
    QVERIFY(navigateAndWait(m_server->url(QStringLiteral("/a")).toString()));
    ::kill(pid_t(view()->page()->renderProcessPid()), SIGKILL);
    QTRY_VERIFY_WITH_TIMEOUT(currentText().contains(QStringLiteral("Страница перестала работать")),
                             20000);
    QVERIFY2(currentText().contains(QStringLiteral("был остановлен")), qPrintable(currentText()));
    const int loads = m_server->requestCount(QStringLiteral("/a"));
    view()->page()->runJavaScript(QStringLiteral("document.querySelector('a').click()"));
    QTRY_COMPARE_WITH_TIMEOUT(m_server->requestCount(QStringLiteral("/a")), loads + 1, 20000);
    // F5 on the notice reloads the page lost, as its link does, not the notice.
    QTRY_COMPARE_WITH_TIMEOUT(currentTitle(), QStringLiteral("A"), 20000);
    ::kill(pid_t(view()->page()->renderProcessPid()), SIGKILL);
    QTRY_VERIFY_WITH_TIMEOUT(currentText().contains(QStringLiteral("Страница перестала работать")),
                             20000);
    m_pane->act(PaneAction::Reload);
    QTRY_COMPARE_WITH_TIMEOUT(m_server->requestCount(QStringLiteral("/a")), loads + 2, 20000);
    QTRY_COMPARE_WITH_TIMEOUT(currentTitle(), QStringLiteral("A"), 20000);
}

void TestWebEnginePane::findBarCountsTheMatches()
{
    m_server->setPage(
        QStringLiteral("/words"),
        QStringLiteral("<!DOCTYPE html><meta charset=utf-8><p>ёлка, ель, ёлка</p>").toUtf8());
    QVERIFY(navigateAndWait(m_server->url(QStringLiteral("/words")).toString()));
    m_pane->act(PaneAction::Find);
    auto *bar = view()->findChild<QWidget *>(QStringLiteral("findBar"));
    QVERIFY(bar && bar->isVisible());
    auto *text = bar->findChild<QLineEdit *>();
    QLabel *matches = nullptr;
    for (QLabel *label : bar->findChildren<QLabel *>())
        if (label->accessibleName() == QStringLiteral("Найдено"))
            matches = label;
    QVERIFY(text && matches);
    text->insert(QStringLiteral("ёлка")); // typed: QTest types Latin-1 letters only
    QTRY_COMPARE_WITH_TIMEOUT(matches->text(), QStringLiteral("1 из 2"), 20000);
    QTest::keyClick(text, Qt::Key_Return);
    QTRY_COMPARE_WITH_TIMEOUT(matches->text(), QStringLiteral("2 из 2"), 20000);
    text->insert(QStringLiteral("ы"));
    QTRY_COMPARE_WITH_TIMEOUT(matches->text(), QStringLiteral("Не найдено"), 20000);
    QTest::keyClick(text, Qt::Key_Escape);
    QVERIFY(!bar->isVisible());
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
    QTest::newRow("10,000 characters")
        << QString() << QStringLiteral("http://127.0.0.1:9/") + QString(10000, QLatin1Char('x'));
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

void TestWebEnginePane::navigationWinsOverAScriptThatNeverEnds_data()
{
    QTest::addColumn<QString>("body");
    QTest::addColumn<int>("flags");
    // Loaded, then stuck: the pane counts as holding a page.
    QTest::newRow("after loading, replace")
        << QStringLiteral("<script>setTimeout(function(){for(;;){}},50)</script>") << 2;
    QTest::newRow("after loading, load")
        << QStringLiteral("<script>setTimeout(function(){for(;;){}},50)</script>") << 0;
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
    const qint64 stuck = view()->page()->renderProcessPid();
    QVERIFY(stuck > 0);
    // Stuck for sure: the renderer has spent a good part of a second of processor time in the loop.
    const qint64 spent = processorMilliseconds(stuck);
    QTRY_VERIFY_WITH_TIMEOUT(processorMilliseconds(stuck) >= spent + 400, 20000);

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
        (text = currentText()).contains(QRegularExpression(QStringLiteral("[А-Яа-яЁё]{4,}"))),
        20000);
    QVERIFY2(!text.contains(QStringLiteral("This site can")), qPrintable(text));
    QCOMPARE(view()->page()->action(QWebEnginePage::Back)->text(), QStringLiteral("Назад"));
    QCOMPARE(view()->page()->action(QWebEnginePage::Reload)->text(),
             QStringLiteral("Перезагрузить"));
}

void TestWebEnginePane::permissionRequestsAreAskedInRussian_data()
{
    QTest::addColumn<QString>("answer"); // the button pressed, "close", or "withdrawn" (reloaded)
    QTest::addColumn<QString>("result");
    QTest::newRow("allowed") << QStringLiteral("Разрешить") << QStringLiteral("granted");
    QTest::newRow("refused") << QStringLiteral("Запретить") << QStringLiteral("denied");
    QTest::newRow("closed") << QStringLiteral("close") << QStringLiteral("denied");
    QTest::newRow("withdrawn") << QStringLiteral("withdrawn") << QString();
}

namespace {

// The permission question shown, waiting up to 10 s; null when none came.
QMessageBox *shownPermissionQuestion()
{
    QMessageBox *question = nullptr;
    const bool shown = QTest::qWaitFor(
        [&] {
            for (QWidget *widget : QApplication::topLevelWidgets())
                if (widget->objectName() == QLatin1String("permissionQuestion") &&
                    widget->isVisible())
                    question = qobject_cast<QMessageBox *>(widget);
            return question != nullptr;
        },
        10000);
    return shown ? question : nullptr;
}

} // namespace

// A page asking for a permission gets an answer from the user, never waits for ever; the answer is
// for that one request, kept nowhere: the page asks again when it loads again, whatever was
// answered, and whether the question was answered or withdrawn by a reload.
void TestWebEnginePane::permissionRequestsAreAskedInRussian()
{
    QFETCH(QString, answer);
    QFETCH(QString, result);
    m_server->setPage(QStringLiteral("/notify"),
                      htmlPage(QStringLiteral("Asking"),
                               QStringLiteral("<script>Notification.requestPermission()"
                                              ".then(function(r){document.title=r;});</script>")));
    QVERIFY(navigateAndWait(m_server->url(QStringLiteral("/notify")).toString()));
    QMessageBox *question = shownPermissionQuestion();
    QVERIFY(question);
    QVERIFY2(question->text().contains(QStringLiteral("Сайт 127.0.0.1")),
             qPrintable(question->text()));
    QVERIFY(question->text().contains(QStringLiteral("уведомления")));
    if (answer == QLatin1String("close")) {
        question->close();
    } else if (answer != QLatin1String("withdrawn")) {
        for (QAbstractButton *button : question->buttons())
            if (button->text() == answer)
                button->click();
    }
    if (!result.isEmpty())
        QTRY_COMPARE_WITH_TIMEOUT(currentTitle(), result, 10000);

    QVERIFY(navigateAndWait(m_server->url(QStringLiteral("/notify")).toString()));
    question = shownPermissionQuestion();
    QVERIFY2(question,
             qPrintable(QStringLiteral("not asked again; the page says: ") + currentTitle()));
    question->close();
    QTRY_COMPARE_WITH_TIMEOUT(currentTitle(), QStringLiteral("denied"), 10000);
    QFile kept(view()->page()->profile()->persistentStoragePath() +
               QStringLiteral("/permissions.json"));
    QVERIFY(!kept.open(QIODevice::ReadOnly) || !kept.readAll().contains("127.0.0.1"));
}

namespace {

QWidget *shownTopLevel(const QString &name)
{
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (widget->objectName() == name && widget->isVisible())
            return widget;
    return nullptr;
}

// The dialog keeps the name it shows while its field has the keyboard: taken from it first.
void chooseFile(QFileDialog *dialog, const QString &file)
{
    if (QWidget *focused = dialog->focusWidget())
        focused->clearFocus();
    dialog->selectFile(file);
}

// A one-page PDF holding the word "Hello".
const QByteArray minimalPdf =
    "%PDF-1.4\n1 0 obj<</Type/Catalog/Pages 2 0 R>>endobj\n"
    "2 0 obj<</Type/Pages/Kids[3 0 R]/Count 1>>endobj\n"
    "3 0 obj<</Type/Page/Parent 2 0 R/MediaBox[0 0 200 200]/Contents 4 0 R/Resources<</Font<</F1 5 "
    "0 R>>>>>>endobj\n"
    "4 0 obj<</Length 41>>stream\nBT /F1 24 Tf 20 100 Td (Hello) Tj ET\nendstream endobj\n"
    "5 0 obj<</Type/Font/Subtype/Type1/BaseFont/Helvetica>>endobj\n"
    "trailer<</Root 1 0 R>>\n%%EOF\n";

} // namespace

void TestWebEnginePane::downloadIsSavedWhereTheUserChooses_data()
{
    QTest::addColumn<QString>(
        "choice"); // the file chosen, relative to a temporary folder; empty: cancel
    QTest::addColumn<QString>("message"); // how the download's window ends; empty: no window
    QTest::newRow("saved") << QStringLiteral("saved.bin") << QStringLiteral("Файл сохранён");
    // A file stands where the folder should be: even root cannot save there.
    QTest::newRow("cannot be saved")
        << QStringLiteral("blocker/saved.bin") << QStringLiteral("Не удалось загрузить файл");
    QTest::newRow("cancelled") << QString() << QString();
}

// A download link: the save dialog offers the server's name in the download folder; the file is
// saved where chosen, its window saying so, or why not.
void TestWebEnginePane::downloadIsSavedWhereTheUserChooses()
{
    QFETCH(QString, choice);
    QFETCH(QString, message);
    QTemporaryDir folder;
    QFile blocker(folder.filePath(QStringLiteral("blocker")));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QByteArray content = QByteArray(300000, 'z') + "end";
    m_server->setPage(QStringLiteral("/report"), content, "application/octet-stream");
    m_server->setExtraHeaders(QStringLiteral("/report"),
                              "Content-Disposition: attachment; filename=\"report.bin\"\r\n");
    QVERIFY(navigateAndWait(m_server->url(QStringLiteral("/a")).toString()));

    QString offered;
    QString chosen;
    bool answered = false;
    QTimer driver; // the save dialog waits in an event loop of its own
    QObject::connect(&driver, &QTimer::timeout, [&] {
        auto *dialog = qobject_cast<QFileDialog *>(shownTopLevel(QStringLiteral("downloadDialog")));
        if (!dialog || answered)
            return;
        answered = true;
        offered = dialog->selectedFiles().value(0);
        if (choice.isEmpty()) {
            dialog->reject();
        } else {
            chooseFile(dialog, folder.filePath(choice));
            chosen = dialog->selectedFiles().value(0);
            static_cast<QDialog *>(dialog)->accept();
        }
    });
    driver.start(50);
    QPointer<QWebEngineDownloadRequest> download;
    QObject listening; // the profile outlives this function, and must not write into it after
    connect(view()->page()->profile(), &QWebEngineProfile::downloadRequested, &listening,
            [&](QWebEngineDownloadRequest *request) { download = request; });
    m_pane->Navigate(m_server->url(QStringLiteral("/report")).toString(), QVariant(2));
    QTRY_VERIFY_WITH_TIMEOUT(answered, 20000);
    QCOMPARE(QFileInfo(offered).fileName(), QStringLiteral("report.bin"));
    QCOMPARE(QFileInfo(offered).absolutePath(),
             QStandardPaths::writableLocation(QStandardPaths::DownloadLocation));
    QVERIFY(offered.contains(QStringLiteral("/Загрузки/")));

    if (message.isEmpty()) {
        QTRY_VERIFY_WITH_TIMEOUT(!download || download->isFinished(), 10000);
        QVERIFY(!download || download->state() == QWebEngineDownloadRequest::DownloadCancelled);
        QVERIFY(!shownTopLevel(QStringLiteral("downloadProgress")));
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::NoDotAndDotDot),
                 QStringList{QStringLiteral("blocker")});
        return;
    }
    QWidget *progress = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((progress = shownTopLevel(QStringLiteral("downloadProgress"))), 10000);
    QTRY_VERIFY2_WITH_TIMEOUT(progress->findChild<QLabel *>()->text().startsWith(message),
                              qPrintable(progress->findChild<QLabel *>()->text()), 20000);
    QVERIFY(chosen.startsWith(folder.path()));
    QVERIFY(progress->findChild<QLabel *>()->text().contains(chosen));
    QFile saved(chosen);
    QCOMPARE(saved.open(QIODevice::ReadOnly) ? saved.readAll() : QByteArray(),
             message == QStringLiteral("Файл сохранён") ? content : QByteArray());
    progress->close();
    QCOMPARE(currentTitle(), QStringLiteral("A"));
}

namespace {

// Answers the save dialogs from a timer (each waits in an event loop of its own): the first with
// the file given, any later one refused; counts them.
class SaveDialogDriver
{
public:
    explicit SaveDialogDriver(const QString &file)
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this, file] {
            auto *dialog =
                qobject_cast<QFileDialog *>(shownTopLevel(QStringLiteral("downloadDialog")));
            if (!dialog)
                return;
            if (++shown == 1) {
                chooseFile(dialog, file);
                static_cast<QDialog *>(dialog)->accept();
            } else {
                dialog->reject();
            }
        });
        m_timer.start(50);
    }

    int shown = 0;

private:
    QTimer m_timer;
};

int shownTopLevels(const QString &name)
{
    int count = 0;
    for (QWidget *widget : QApplication::topLevelWidgets())
        count += widget->objectName() == name && widget->isVisible();
    return count;
}

// A small tmpfs mounted for the test (root only), unmounted with it.
struct SmallDisk
{
    explicit SmallDisk(const QString &point) : point(point)
    {
        mounted =
            ::geteuid() == 0 && QDir().mkpath(point) &&
            QProcess::execute(QStringLiteral("mount"),
                              {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                               QStringLiteral("size=64k"), QStringLiteral("tmpfs"), point}) == 0;
    }
    ~SmallDisk()
    {
        if (mounted)
            QProcess::execute(QStringLiteral("umount"), {QStringLiteral("-l"), point});
    }
    QString point;
    bool mounted = false;
};

} // namespace

void TestWebEnginePane::failedDownloadIsSaidAndGivenUp_data()
{
    QTest::addColumn<bool>("diskFull"); // else the site drops the connection
    QTest::newRow("disk full") << true;
    QTest::newRow("connection dropped") << false;
}

// A download that cannot go on says so in its window and ends there: not "in progress" for ever,
// and the engine resuming it asks nothing again.
void TestWebEnginePane::failedDownloadIsSaidAndGivenUp()
{
    QFETCH(bool, diskFull);
    QTemporaryDir folder;
    SmallDisk disk(folder.filePath(QStringLiteral("disk")));
    if (diskFull && !disk.mounted)
        QSKIP("mounting a small file system for the test needs root");
    m_server->setDownload(QStringLiteral("/big.bin"), 4 * 1024 * 1024, diskFull ? -1 : 300000);
    QVERIFY(navigateAndWait(m_server->url(QStringLiteral("/a")).toString()));
    SaveDialogDriver driver((diskFull ? disk.point : folder.path()) + QStringLiteral("/big.bin"));
    m_pane->Navigate(m_server->url(QStringLiteral("/big.bin")).toString(), QVariant(2));
    QWidget *progress = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((progress = shownTopLevel(QStringLiteral("downloadProgress"))), 20000);
    const auto said = [&] { return progress->findChild<QLabel *>()->text(); };
    QTRY_VERIFY2_WITH_TIMEOUT(said().startsWith(QStringLiteral("Не удалось загрузить файл")),
                              qPrintable(said()), 30000);
    QTRY_COMPARE_WITH_TIMEOUT(m_server->downloadsSending(), 0, 20000);
    // A resumption would ask within moments.
    QVERIFY(!QTest::qWaitFor([&] { return driver.shown > 1; }, 5000));
    QCOMPARE(driver.shown, 1);
    QCOMPARE(shownTopLevels(QStringLiteral("downloadProgress")), 1);
    QVERIFY2(said().startsWith(QStringLiteral("Не удалось загрузить файл")), qPrintable(said()));
    progress->close();
}

void TestWebEnginePane::runningDownloadCanBeStopped_data()
{
    QTest::addColumn<bool>("byButton"); // else by closing its window
    QTest::newRow("its button") << true;
    QTest::newRow("its window closed") << false;
}

// A long download is stopped from its window: nothing more is received, and the half file goes.
void TestWebEnginePane::runningDownloadCanBeStopped()
{
    QFETCH(bool, byButton);
    QTemporaryDir folder;
    m_server->setDownload(QStringLiteral("/huge.bin"), 8LL * 1024 * 1024 * 1024);
    QVERIFY(navigateAndWait(m_server->url(QStringLiteral("/a")).toString()));
    SaveDialogDriver driver(folder.filePath(QStringLiteral("huge.bin")));
    QPointer<QWebEngineDownloadRequest> download;
    QObject listening; // the profile outlives this function, and must not write into it after
    connect(view()->page()->profile(), &QWebEngineProfile::downloadRequested, &listening,
            [&](QWebEngineDownloadRequest *request) { download = request; });
    m_pane->Navigate(m_server->url(QStringLiteral("/huge.bin")).toString(), QVariant(2));
    QWidget *progress = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((progress = shownTopLevel(QStringLiteral("downloadProgress"))), 20000);
    QTRY_VERIFY_WITH_TIMEOUT(download && download->receivedBytes() > 1024 * 1024, 20000);
    QPointer<QWidget> window(progress);
    if (byButton) {
        QPushButton *stop = nullptr;
        for (QPushButton *button : progress->findChildren<QPushButton *>())
            if (button->text().startsWith(QStringLiteral("Отменить")))
                stop = button;
        QVERIFY2(stop, "no button stops the download");
        stop->click();
        QTRY_VERIFY2_WITH_TIMEOUT(
            progress->findChild<QLabel *>()->text().startsWith(QStringLiteral("Загрузка отменена")),
            qPrintable(progress->findChild<QLabel *>()->text()), 20000);
    } else {
        progress->close();
    }
    QTRY_VERIFY_WITH_TIMEOUT(
        !download || download->state() == QWebEngineDownloadRequest::DownloadCancelled, 20000);
    QTRY_COMPARE_WITH_TIMEOUT(m_server->downloadsSending(), 0, 20000);
    QTRY_COMPARE_WITH_TIMEOUT(QDir(folder.path()).entryList(QDir::Files), QStringList(), 20000);
    if (window)
        window->close();
}

void TestWebEnginePane::printFromThePageOrAFrame_data()
{
    QTest::addColumn<QString>("body");
    QTest::addColumn<bool>("onAPrinter");
    // A ticket or an invoice printed from a hidden frame.
    const QString frame = QStringLiteral("<iframe style=\"display:none\" srcdoc=\"<p>Билет</p>"
                                         "<script>print()</script>\"></iframe>");
    const QString page = QStringLiteral("<p>Билет</p><script>print()</script>");
    QTest::newRow("the page, into a file") << page << false;
    QTest::newRow("a hidden frame, into a file") << frame << false;
    QTest::newRow("the page, on a printer") << page << true;
    QTest::newRow("a hidden frame, on a printer") << frame << true;
}

// window.print() opens the print dialog, from the page or from one of its frames, and what is
// chosen there is printed: into a PDF file, or on a printer of the spooler's (one of the test's,
// whose jobs arrive in a file).
void TestWebEnginePane::printFromThePageOrAFrame()
{
    QFETCH(QString, body);
    QFETCH(bool, onAPrinter);
    if (onAPrinter && !m_spooler->problem().isEmpty())
        QSKIP(
            qPrintable(QStringLiteral("no print spooler of the test's: ") + m_spooler->problem()));
    m_spooler->clear(); // an earlier row's job
    QTemporaryDir folder;
    const QString output = folder.filePath(QStringLiteral("printed.pdf"));
    m_server->setPage(QStringLiteral("/print"), htmlPage(QStringLiteral("Print"), body));
    bool asked = false;
    QTimer driver; // what the dialog chooses is set from here
    QObject::connect(&driver, &QTimer::timeout, [&] {
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            auto *dialog = qobject_cast<QPrintDialog *>(widget);
            if (!dialog || !dialog->isVisible() || asked)
                continue;
            asked = true;
            if (onAPrinter) {
                dialog->printer()->setOutputFormat(QPrinter::NativeFormat);
                dialog->printer()->setPrinterName(QString::fromLatin1(PrintSpooler::printer));
                dialog->printer()->setOutputFileName(QString());
            } else {
                dialog->printer()->setOutputFormat(QPrinter::PdfFormat);
                dialog->printer()->setOutputFileName(output);
            }
            dialog->done(QDialog::Accepted);
        }
    });
    driver.start(50);
    m_pane->Navigate(m_server->url(QStringLiteral("/print")).toString(), QVariant(2));
    QTRY_VERIFY_WITH_TIMEOUT(asked, 20000);
    // Written whole: from its header to its end mark.
    const auto printed = [&] {
        if (onAPrinter)
            return m_spooler->printed();
        QFile file(output);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    QTRY_VERIFY_WITH_TIMEOUT(printed().trimmed().endsWith("%%EOF"), 30000);
    QVERIFY(printed().startsWith("%PDF-"));
    QCOMPARE(pdfPages(printed()), 1);
    // A frame's own PDF goes out as the engine made it, its words readable (engines from 6.8); the
    // page's is drawn onto the printer's pages.
    if (QT_VERSION >= QT_VERSION_CHECK(6, 8, 0) && body.startsWith(QLatin1String("<iframe")))
        QVERIFY2(readPdf(printed(), QStringLiteral("pdftotext")).contains(QStringLiteral("Билет")),
                 qPrintable(readPdf(printed(), QStringLiteral("pdftotext"))));
}

void TestWebEnginePane::pdfShowsInThePane()
{
    m_server->setPage(QStringLiteral("/doc.pdf"), minimalPdf, "application/pdf");
    QVERIFY(navigateAndWait(m_server->url(QStringLiteral("/a")).toString()));
    QVERIFY(navigateAndWait(m_server->url(QStringLiteral("/doc.pdf")).toString()));
    QCOMPARE(view()->page()->url(), m_server->url(QStringLiteral("/doc.pdf")));
    QVERIFY(!shownTopLevel(QStringLiteral("downloadDialog")));
}

// A page whose certificate no one vouches for is refused, and the engine's page saying so is in
// Russian; nothing of the page is shown.
void TestWebEnginePane::untrustedCertificateStaysRefused()
{
    QTemporaryDir keys;
    const QString key = keys.filePath(QStringLiteral("key.pem"));
    const QString certificate = keys.filePath(QStringLiteral("cert.pem"));
    const int made = QProcess::execute(
        QStringLiteral("openssl"),
        {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
         QStringLiteral("rsa:2048"), QStringLiteral("-nodes"), QStringLiteral("-keyout"), key,
         QStringLiteral("-out"), certificate, QStringLiteral("-days"), QStringLiteral("1"),
         QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1")});
    QCOMPARE(made, 0);
    QFile keyFile(key);
    QFile certificateFile(certificate);
    QVERIFY(keyFile.open(QIODevice::ReadOnly) && certificateFile.open(QIODevice::ReadOnly));
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.setPrivateKey(QSslKey(keyFile.readAll(), QSsl::Rsa));
    configuration.setLocalCertificate(QSslCertificate(certificateFile.readAll()));
    QSslServer server;
    server.setSslConfiguration(configuration);
    int served = 0;
    QObject::connect(&server, &QSslServer::pendingConnectionAvailable, [&] {
        while (QTcpSocket *socket = server.nextPendingConnection()) {
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [&served, socket] {
                ++served;
                socket->write(
                    "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nConnection: close\r\n\r\n"
                    "<title>Secret</title>Secret");
                socket->disconnectFromHost();
            });
        }
    });
    QVERIFY(server.listen(QHostAddress::LocalHost));

    const QString address = QStringLiteral("https://127.0.0.1:%1/").arg(server.serverPort());
    QVERIFY(!navigateAndWait(address));
    const QString text = currentText();
    QVERIFY2(text.contains(QRegularExpression(QStringLiteral("[А-Яа-яЁё]{4,}"))), qPrintable(text));
    QVERIFY(!text.contains(QStringLiteral("Secret")));
    QCOMPARE(served, 0);
    QVERIFY(!navigateAndWait(address));
    QCOMPARE(served, 0);
}

int main(int argc, char **argv)
{
    // Keep the engine's profile out of the user's folders.
    QTemporaryDir data;
    qputenv("XDG_DATA_HOME", data.path().toUtf8());
    // A download folder of the user's own, named as a Russian desktop names it.
    QTemporaryDir config;
    const QString downloads = config.filePath(QStringLiteral("Загрузки"));
    QDir().mkpath(downloads);
    QFile userDirs(config.filePath(QStringLiteral("user-dirs.dirs")));
    if (userDirs.open(QIODevice::WriteOnly))
        userDirs.write("XDG_DOWNLOAD_DIR=\"" + downloads.toUtf8() + "\"\n");
    userDirs.close();
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    TestWebEnginePane test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_webenginepane.moc"

void TestWebEnginePane::addressWithoutPathIsRequestedOnce_data()
{
    QTest::addColumn<bool>("afterAPage");
    QTest::newRow("first load") << false;
    QTest::newRow("replacing a page") << true;
}

// A device's status page or a one-time link, typed without a path: the engine writes the address
// with "/", and the pane must still know it as the page it asked for, not load it again.
void TestWebEnginePane::addressWithoutPathIsRequestedOnce()
{
    QFETCH(bool, afterAPage);
    m_server->setPage(QStringLiteral("/"), htmlPage(QStringLiteral("Root")));
    if (afterAPage)
        QVERIFY(navigateAndWait(m_server->url(QStringLiteral("/a")).toString()));
    const QString bare = QStringLiteral("http://127.0.0.1:%1").arg(m_server->url({}).port());
    m_pane->Navigate(bare, QVariant(2));
    QTRY_COMPARE_WITH_TIMEOUT(currentTitle(), QStringLiteral("Root"), 20000);
    // A second request would come within moments of the first load's start.
    QVERIFY(
        !QTest::qWaitFor([&] { return m_server->requestCount(QStringLiteral("/")) > 1; }, 3000));
    QCOMPARE(m_server->requestCount(QStringLiteral("/")), 1);
}

// A site's realm is its own words, of any length: the dialog stays on the screen with its buttons,
// and the whole text can still be read.
void TestWebEnginePane::loginDialogFitsTheScreenWhateverTheRealm()
{
    const QString realm = QString(100000, QLatin1Char('w'));
    m_server->setPage(QStringLiteral("/secret"), htmlPage(QStringLiteral("Refused")));
    m_server->setStatus(QStringLiteral("/secret"), "401 Unauthorized");
    m_server->setExtraHeaders(QStringLiteral("/secret"),
                              "WWW-Authenticate: Basic realm=\"" + realm.toLatin1() + "\"\r\n");
    // The dialog waits for its answer inside the engine's call: it is looked at from a timer.
    QStringList faults;
    bool seen = false;
    QTimer look;
    connect(&look, &QTimer::timeout, this, [&] {
        auto *dialog = qobject_cast<QDialog *>(shownTopLevel(QStringLiteral("loginDialog")));
        if (!dialog || seen)
            return;
        seen = true;
        const QRect screen = dialog->screen()->availableGeometry();
        if (dialog->frameGeometry().width() > screen.width())
            faults << QStringLiteral("dialog %1 px wide").arg(dialog->frameGeometry().width());
        for (QAbstractButton *button : dialog->findChildren<QAbstractButton *>()) {
            const QRect onScreen(button->mapToGlobal(QPoint(0, 0)), button->size());
            if (!screen.contains(onScreen))
                faults << QStringLiteral("button %1 off the screen").arg(button->text());
        }
        const auto *words = dialog->findChild<QPlainTextEdit *>(QStringLiteral("siteWords"));
        if (!words || !words->toPlainText().contains(realm))
            faults << QStringLiteral("the site's words cannot be read whole");
        dialog->reject();
    });
    look.start(50);
    m_pane->Navigate(m_server->url(QStringLiteral("/secret")).toString(), QVariant(2));
    QTRY_VERIFY_WITH_TIMEOUT(seen, 20000);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1String("; "))));
}

// Pasted by mistake and sent with "GO!": quoted whole, the page saying so was too long for the
// engine, and nothing showed at all.
void TestWebEnginePane::millionCharactersOfWordsGetTheirPage()
{
    QVERIFY(navigateAndWait(m_server->url(QStringLiteral("/a")).toString()));
    m_pane->Navigate(QStringLiteral("слово ").repeated(166'667), QVariant(2));
    QTRY_COMPARE_WITH_TIMEOUT(currentTitle(), QStringLiteral("Не адрес"), 20000);
    QVERIFY(currentText().contains(QStringLiteral("(1000001 знаков)")));
}
