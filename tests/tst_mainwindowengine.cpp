// The main window with its real web engine panes: the engine readied in the background after the
// first paint, and a renderer killed under a shown pane, which takes down only that page.
#include "browser/enginewarmup.h"
#include "tests/enginesupport/childprocesses.h"
#include "tests/enginesupport/localhttpserver.h"
#include "tests/enginesupport/pagescript.h"
#include "tests/enginesupport/panereading.h"
#include "tests/enginesupport/realpanes.h"
#include "tests/guisupport/formfixture.h"
#include "ui/unit1.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QElapsedTimer>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWebEngineHistory>
#include <QWebEnginePage>

#include <csignal>

namespace {

// Renderers that are neither dying nor starting: the same set twice, a moment apart.
QList<qint64> settledRenderers()
{
    QList<qint64> seen = rendererProcessIds();
    QElapsedTimer unchanged;
    unchanged.start();
    const bool settled = QTest::qWaitFor(
        [&] {
            const QList<qint64> now = rendererProcessIds();
            if (now != seen) {
                seen = now;
                unchanged.restart();
            }
            return unchanged.elapsed() >= 100;
        },
        5000);
    if (!settled)
        qWarning("renderer processes still coming and going after 5 s");
    std::sort(seen.begin(), seen.end());
    return seen;
}

// The first bookmark on the server's page at the path, the second on "/two".
QByteArray twoBookmarks(const LocalHttpServer &server,
                        const QString &firstPath = QStringLiteral("/one"))
{
    return QStringLiteral("[Today]\nB1=%1\nB2=%2\n")
        .arg(server.url(firstPath).toString(), server.url(QStringLiteral("/two")).toString())
        .toUtf8();
}

} // namespace

class TestMainWindowEngine : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void warmUpReadiesOneSpareRendererAtATime();
    void clickDuringWarmUpIsServed();
    void killedRendererOfShownPane();
    void scriptDialogsHoldNothingButTheirPage();
    void dialogGoesWithAKilledPage();
    void pageDownloadingAgainAndAgainHoldsNothing();

private:
    std::unique_ptr<LocalHttpServer> m_server;
};

void TestMainWindowEngine::init()
{
    QTRY_COMPARE_WITH_TIMEOUT(rendererProcessIds(), QList<qint64>(), 20000);
    m_server = std::make_unique<LocalHttpServer>();
    m_server->setPage(QStringLiteral("/one"), htmlPage(QStringLiteral("One")));
    m_server->setPage(QStringLiteral("/two"), htmlPage(QStringLiteral("Two")));
}

void TestMainWindowEngine::warmUpReadiesOneSpareRendererAtATime()
{
    FormFixture fixture(twoBookmarks(*m_server), QStringList(), realPanes());
    warmUpEngineAfterFirstPaint(Form1);
    QVERIFY(fixture.showMainWindow());

    // Before any click, one renderer waits.
    QTRY_COMPARE_WITH_TIMEOUT(rendererProcessIds().size(), 1, 20000);
    const QList<qint64> spare = settledRenderers();
    QCOMPARE(spare.size(), 1);

    // The first page takes it, and the next one is readied once that page has loaded.
    QTest::mouseClick(Form1->Button1, Qt::LeftButton);
    QVERIFY(showsTitle(Form1->Browser11, QStringLiteral("One")));
    QCOMPARE(pageOf(Form1->Browser11)->renderProcessPid(), spare.first());
    QTRY_COMPARE_WITH_TIMEOUT(rendererProcessIds().size(), 2, 20000);
    const QList<qint64> afterFirst = settledRenderers();
    QCOMPARE(afterFirst.size(), 2);
    const qint64 nextSpare =
        afterFirst.first() == spare.first() ? afterFirst.last() : afterFirst.first();

    // The second bookmark's first page takes that one: one spare at a time, never one per pane.
    QTest::mouseClick(Form1->Button2, Qt::LeftButton);
    QVERIFY(showsTitle(Form1->Browser22, QStringLiteral("Two")));
    QCOMPARE(pageOf(Form1->Browser22)->renderProcessPid(), nextSpare);
    QTRY_COMPARE_WITH_TIMEOUT(rendererProcessIds().size(), 3, 20000);
    QCOMPARE(settledRenderers().size(), 3);
    // The page taken from the spare has no blank entry before it.
    QCOMPARE(pageOf(Form1->Browser22)->history()->count(), 1);
    QCOMPARE(fixture.boxes.messages, QStringList());
}

void TestMainWindowEngine::clickDuringWarmUpIsServed()
{
    FormFixture fixture(twoBookmarks(*m_server), QStringList(), realPanes());
    warmUpEngineAfterFirstPaint(Form1);
    QVERIFY(fixture.showMainWindow());
    QTest::mouseClick(Form1->Button2, Qt::LeftButton);
    QVERIFY(showsTitle(Form1->Browser22, QStringLiteral("Two")));
    QCOMPARE(m_server->requestCount(QStringLiteral("/two")), 1);
    QCOMPARE(fixture.boxes.messages, QStringList());
}

void TestMainWindowEngine::killedRendererOfShownPane()
{
    LocalHttpServer &server = *m_server;
    FormFixture fixture(twoBookmarks(server), QStringList(), realPanes());
    QVERIFY(fixture.showMainWindow());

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

namespace {

QDialog *shownScriptDialog()
{
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (widget->objectName() == QLatin1String("scriptDialog") && widget->isVisible())
            return qobject_cast<QDialog *>(widget);
    return nullptr;
}

// The second bookmark's page, shown in its pane.
bool secondPageShown()
{
    return pageOf(Form1->Browser22) && pageOf(Form1->Browser22)->title() == QLatin1String("Two");
}

// Once the user forbade the page more dialogs: one that comes all the same is noted and put away;
// true once none came for quietMs since the clock started.
bool quietAfterForbidding(QDialog *dialog, const QElapsedTimer &clock, qint64 quietMs,
                          QStringList &seen)
{
    if (dialog) {
        seen << QStringLiteral("another dialog");
        dialog->reject();
        return false;
    }
    return clock.elapsed() > quietMs;
}

} // namespace

// A page that keeps calling alert(): while its dialog waits, another bookmark opens (its pane's
// dialog goes with the pane); back on the page, from its second dialog the user may forbid it more,
// and then no more come. Everything runs from a timer, since each dialog waits inside an event loop
// of its own.
void TestMainWindowEngine::scriptDialogsHoldNothingButTheirPage()
{
    m_server->setPage(
        QStringLiteral("/nag"),
        htmlPage(QStringLiteral("Nag"),
                 QStringLiteral("<script>setTimeout(function(){"
                                "for(var i=0;i<1000;i++)alert('раз '+i);},100)</script>")));
    FormFixture fixture(twoBookmarks(*m_server, QStringLiteral("/nag")), QStringList(),
                        realPanes());
    QVERIFY(fixture.showMainWindow());

    enum Step {
        FirstDialog,
        OtherPaneOpens,
        BackToThePage,
        SecondDialog,
        NoMoreDialogs,
        Done
    } step = FirstDialog;
    QStringList seen;
    QElapsedTimer quiet;
    QTimer driver;
    QObject::connect(&driver, &QTimer::timeout, [&] {
        QDialog *dialog = shownScriptDialog();
        switch (step) {
        case FirstDialog:
            if (dialog) {
                seen << dialog->windowTitle();
                QTest::mouseClick(Form1->Button2, Qt::LeftButton);
                step = OtherPaneOpens;
            }
            break;
        case OtherPaneOpens:
            if (!dialog && secondPageShown()) {
                seen << QStringLiteral("Two opened");
                QTest::mouseClick(Form1->Button1, Qt::LeftButton);
                step = BackToThePage;
            }
            break;
        case BackToThePage:
            if (dialog) {
                dialog->accept();
                step = SecondDialog;
            }
            break;
        case SecondDialog:
            if (dialog) {
                auto *forbid = dialog->findChild<QCheckBox *>();
                seen << (forbid ? forbid->text() : QStringLiteral("<no offer to forbid>"));
                if (forbid)
                    forbid->setChecked(true);
                dialog->accept();
                quiet.start();
                step = NoMoreDialogs;
            }
            break;
        case NoMoreDialogs:
            if (quietAfterForbidding(dialog, quiet, 1000, seen))
                step = Done;
            break;
        case Done:
            break;
        }
    });
    driver.start(50);
    QTest::mouseClick(Form1->Button1, Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(step, Done, 40000);
    QCOMPARE(seen, (QStringList{
                       QStringLiteral("Сообщение страницы 127.0.0.1"), QStringLiteral("Two opened"),
                       QStringLiteral("Не давать этой странице показывать новые сообщения")}));
    QVERIFY(Form1->isVisible());
    QVERIFY(Form1->close());
}

namespace {

// The save dialogs shown.
QList<QDialog *> shownDownloadDialogs()
{
    QList<QDialog *> shown;
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (widget->objectName() == QLatin1String("downloadDialog") && widget->isVisible())
            shown << qobject_cast<QDialog *>(widget);
    return shown;
}

} // namespace

// A page that asks for a download every 400 ms: each save dialog put away brings the next, but
// none holds the window (the other bookmark opens, the window closes), none stands on another, the
// dialog goes with its pane, and from the second one the user may forbid the page more.
void TestMainWindowEngine::pageDownloadingAgainAndAgainHoldsNothing()
{
    m_server->setPage(QStringLiteral("/file"), QByteArray(1000, 'f'), "application/octet-stream");
    m_server->setExtraHeaders(QStringLiteral("/file"),
                              "Content-Disposition: attachment; filename=\"file.bin\"\r\n");
    m_server->setPage(QStringLiteral("/nag"),
                      htmlPage(QStringLiteral("Nag"),
                               QStringLiteral("<script>setInterval(function(){"
                                              "var a=document.createElement('a');"
                                              "a.href='/file';a.download='';a.click();},400)"
                                              "</script>")));
    FormFixture fixture(twoBookmarks(*m_server, QStringLiteral("/nag")), QStringList(),
                        realPanes());
    QVERIFY(fixture.showMainWindow());

    enum Step { FirstDialog, SecondDialog, OtherPaneOpens, BackToThePage, Quiet, Done };
    Step step = FirstDialog;
    QStringList seen;
    QStringList faults;
    QElapsedTimer clock;
    QPointer<QDialog> first;
    QTimer driver;
    QObject::connect(&driver, &QTimer::timeout, [&] {
        const QList<QDialog *> dialogs = shownDownloadDialogs();
        QDialog *dialog = dialogs.value(0);
        if (dialogs.size() > 1)
            faults << QStringLiteral("%1 save dialogs at once").arg(dialogs.size());
        if (dialog && QApplication::activeModalWidget())
            faults << QStringLiteral("the save dialog holds the window");
        const auto forbid = [&] { return dialog->findChild<QCheckBox *>(); };
        switch (step) {
        case FirstDialog:
            // Until the dialog is the active window, Escape is the main window's (stop loading).
            if (dialog && dialog->isActiveWindow()) {
                seen << (forbid() ? forbid()->text() : QStringLiteral("<no offer to forbid>"));
                first = dialog;
                QTest::keyClick(dialog, Qt::Key_Escape);
                clock.start();
                step = SecondDialog;
            }
            break;
        case SecondDialog:
            if (dialog && dialog == first) {
                if (clock.elapsed() > 10000) {
                    faults << QStringLiteral("Escape left the save dialog");
                    dialog->reject();
                }
            } else if (dialog) {
                seen << (forbid() ? forbid()->text() : QStringLiteral("<no offer to forbid>"));
                QTest::mouseClick(Form1->Button2, Qt::LeftButton);
                clock.start();
                step = OtherPaneOpens;
            }
            break;
        case OtherPaneOpens:
            if (!dialog && secondPageShown()) {
                seen << QStringLiteral("Two opened");
                QTest::mouseClick(Form1->Button1, Qt::LeftButton);
                step = BackToThePage;
            } else if (dialog && clock.elapsed() > 20000) {
                faults << QStringLiteral("the other bookmark did not open");
                dialog->reject(); // or the test would wait for ever in the dialog's loop
            }
            break;
        case BackToThePage:
            if (dialog && dialog->isActiveWindow() && forbid()) {
                forbid()->setChecked(true);
                QTest::keyClick(dialog, Qt::Key_Escape);
                clock.start();
                step = Quiet;
            }
            break;
        case Quiet:
            if (quietAfterForbidding(dialog, clock, 2000, seen))
                step = Done;
            break;
        case Done:
            if (dialog)
                dialog->reject();
            break;
        }
    });
    driver.start(50);
    QTest::mouseClick(Form1->Button1, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(step == Done || !faults.isEmpty(), 60000);
    driver.stop();
    for (QDialog *dialog : shownDownloadDialogs())
        dialog->reject();
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1String("; "))));
    QCOMPARE(seen, (QStringList{QStringLiteral("<no offer to forbid>"),
                                QStringLiteral("Не давать этой странице начинать новые загрузки"),
                                QStringLiteral("Two opened")}));
    QVERIFY(Form1->isVisible());
    QVERIFY(Form1->close());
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

// The process of a page waiting on its alert is killed (out of memory, by the user): the dialog
// goes with the page, as when its pane collapses, and the notice takes its place.
void TestMainWindowEngine::dialogGoesWithAKilledPage()
{
    m_server->setPage(QStringLiteral("/nag"),
                      htmlPage(QStringLiteral("Nag"),
                               QStringLiteral("<script>setTimeout(function(){alert('раз');},100)"
                                              "</script>")));
    FormFixture fixture(twoBookmarks(*m_server, QStringLiteral("/nag")), QStringList(),
                        realPanes());
    QVERIFY(fixture.showMainWindow());
    bool killed = false;
    bool gone = false;
    bool stayed = false;
    QElapsedTimer sinceKill;
    QTimer driver;
    // The dialog waits inside an event loop of its own: a dialog that stays is closed here, or the
    // test would wait for ever.
    QObject::connect(&driver, &QTimer::timeout, [&] {
        QDialog *dialog = shownScriptDialog();
        if (!killed && dialog) {
            ::kill(pid_t(pageOf(Form1->Browser11)->renderProcessPid()), SIGKILL);
            killed = true;
            sinceKill.start();
        } else if (killed && !dialog) {
            gone = true;
        } else if (killed && sinceKill.elapsed() > 30000) {
            stayed = true;
            dialog->reject();
        }
    });
    driver.start(50);
    QTest::mouseClick(Form1->Button1, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(killed, 20000);
    QTRY_VERIFY_WITH_TIMEOUT(gone, 60000);
    QVERIFY2(!stayed, "the dialog stayed after its page's process ended");
    QVERIFY(showsTitle(Form1->Browser11, QStringLiteral("Страница перестала работать")));
}
