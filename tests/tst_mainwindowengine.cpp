// The main window with its real web engine panes: a renderer killed under a shown pane takes
// down only that page; the window stays, the other panes keep their pages, and the next click on
// the pane's button brings it back.
#include "formfixture.h"
#include "localhttpserver.h"
#include "pagescript.h"
#include "unit1.h"
#include "webenginepane.h"

#include <QApplication>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <csignal>

namespace {

QWebEnginePage *pageOf(BrowserPane *pane)
{
    auto *view = qobject_cast<QWebEngineView *>(static_cast<WebEnginePane *>(pane)->engineView());
    return view ? view->page() : nullptr;
}

bool showsTitle(BrowserPane *pane, const QString &title)
{
    return QTest::qWaitFor([&] { return pageOf(pane) && pageOf(pane)->title() == title; }, 20000);
}

} // namespace

class TestMainWindowEngine : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void killedRendererOfShownPane();
};

void TestMainWindowEngine::killedRendererOfShownPane()
{
    LocalHttpServer server;
    server.setPage(QStringLiteral("/one"), htmlPage(QStringLiteral("One")));
    server.setPage(QStringLiteral("/two"), htmlPage(QStringLiteral("Two")));
    const QByteArray settings = QStringLiteral("[Today]\nB1=%1\nB2=%2\n")
                                    .arg(server.url(QStringLiteral("/one")).toString(),
                                         server.url(QStringLiteral("/two")).toString())
                                    .toUtf8();
    FormFixture fixture(settings, QStringList(),
                        [](QWidget *parent) { return new WebEnginePane(parent); });
    fixture.showMainWindow();

    QTest::mouseClick(Form1->Button1, Qt::LeftButton);
    QVERIFY(showsTitle(Form1->Browser11, QStringLiteral("One")));
    QCOMPARE(runPageScript(pageOf(Form1->Browser11), QStringLiteral("window.marker = 'kept'"))
                 .toString(),
             QStringLiteral("kept"));
    QTest::mouseClick(Form1->Button2, Qt::LeftButton);
    QVERIFY(showsTitle(Form1->Browser22, QStringLiteral("Two")));

    QWebEnginePage *shown = pageOf(Form1->Browser22);
    QSignalSpy terminated(shown, &QWebEnginePage::renderProcessTerminated);
    const qint64 pid = shown->renderProcessPid();
    QVERIFY(pid > 0 && pid != pageOf(Form1->Browser11)->renderProcessPid());
    ::kill(pid_t(pid), SIGKILL);
    QVERIFY(terminated.wait(10000));

    QVERIFY(Form1->isVisible());
    QCOMPARE(runPageScript(pageOf(Form1->Browser11), QStringLiteral("window.marker")).toString(),
             QStringLiteral("kept"));
    const int before = server.requestCount(QStringLiteral("/two"));
    QTest::mouseClick(Form1->Button2, Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(server.requestCount(QStringLiteral("/two")), before + 1, 20000);
    QVERIFY(showsTitle(Form1->Browser22, QStringLiteral("Two")));
    QVERIFY(pageOf(Form1->Browser22)->renderProcessPid() != pid);
    QCOMPARE(fixture.boxes.messages, QStringList());
}

int main(int argc, char **argv)
{
    QTemporaryDir data;
    qputenv("XDG_DATA_HOME", data.path().toUtf8());
    QApplication app(argc, argv);
    TestMainWindowEngine test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_mainwindowengine.moc"
