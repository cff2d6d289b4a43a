/*
 * Checks how the main window and the editor are created, shown and destroyed, either through
 * Application directly or by running the whole entryRoutine over fake panes. That call blocks
 * until the main window closes, so a test that lets it run first queues a zero-delay timer whose
 * lambda inspects Form1 and closes it. What the lambda saw goes into locals that are compared once
 * the routine has returned. Shared state has to be prepared before the routine starts.
 */
#include "app/entryroutine.h"
#include "app/sharedstate.h"
#include "core/exception.h"
#include "platform/application.h"
#include "settings/inifile.h"
#include "tests/guisupport/boxrecorder.h"
#include "tests/guisupport/fakepane.h"
#include "tests/support/workfolder.h"
#include "ui/unit1.h"
#include "ui/unit2.h"

#include <QApplication>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWindow>

namespace {

// Closes the main window as soon as the event loop is running.
void closeMainWindowOnceShown(bool *wasVisible, bool *wasMaximized)
{
    // The lambda captures by value, so it keeps its own copies of the two pointers after this
    // function returns; the bools they point to must outlive the event loop.
    QTimer::singleShot(0, [=] {
        *wasVisible = Form1 && Form1->isVisible();
        *wasMaximized = Form1 && Form1->isMaximized();
        if (Form1)
            Form1->close();
    });
}

// Never finishes constructing, which lets a test see what createForm leaves behind.
class ThrowingForm : public QWidget
{
public:
    ThrowingForm() { throw Exception(QStringLiteral("cannot build")); }
};

// Records what the caller's pointer held while the constructor was still running; reference must
// be set first, since the constructor dereferences it.
class PlainForm : public QWidget
{
public:
    static inline PlainForm *seenDuringConstruction = nullptr;
    static inline PlainForm **reference = nullptr;
    PlainForm() { seenDuringConstruction = *reference; }
};

} // namespace

class TestStartup : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void referenceSetBeforeConstruction();
    void failedConstructionLeavesReferenceNull();
    void runsUntilMainWindowClosed();
    void paneFailureAbandonsStartup();
    void missingSettingsFileStartsEmpty();
    void editorClosingLeavesProgramRunning();
    void editorStaysAboveMainWindowInItsOwnPlace();
};

void TestStartup::referenceSetBeforeConstruction()
{
    PlainForm *form = nullptr;
    {
        Application application;
        PlainForm::reference = &form;
        application.createForm<PlainForm>(form);
        QVERIFY(form);
        // Equal only if createForm stored the new object's address before running its constructor.
        QCOMPARE(PlainForm::seenDuringConstruction, form);
        QCOMPARE(application.mainForm(), form);
    }
    // The window went with the application object, and its reference with it.
    QCOMPARE(form, nullptr);
}

void TestStartup::failedConstructionLeavesReferenceNull()
{
    // A non-null start value that is never dereferenced: finding null afterwards proves that
    // createForm cleared it.
    QWidget *form = reinterpret_cast<QWidget *>(0x1);
    Application application;
    QVERIFY_THROWS_EXCEPTION(Exception, application.createForm<ThrowingForm>(form));
    QCOMPARE(form, nullptr);
    QCOMPARE(application.mainForm(), nullptr);
}

// The create handler runs before the editor exists; the show handler finds both windows.
void TestStartup::runsUntilMainWindowClosed()
{
    WorkFolder folder;
    QVERIFY(folder.createDatabase());
    FakePaneScope panes;
    BoxRecorder boxes;
    // Prepared and released by hand instead of with SharedStateScope, because NavFlags is checked
    // below after the release.
    prepareSharedState();
    bool visible = false;
    bool maximized = false;
    closeMainWindowOnceShown(&visible, &maximized);
    int argc = 1;
    char name[] = "zolanik";
    char *argv[] = {name, nullptr};
    QCOMPARE(entryRoutine(argc, argv), 0);
    releaseSharedState();

    QVERIFY(visible);
    QVERIFY(maximized);
    QCOMPARE(boxes.messages, QStringList());
    QCOMPARE(Form1, nullptr);
    QCOMPARE(Form2, nullptr);
    // Each ResetView collapses seven panes (height, width): 14 calls in the create handler, then
    // 14 in the show handler.
    const QStringList presence = FakePane::form2Presence();
    // 7 panes x 2 sizes x 2 handlers = 28 entries, so index 14 starts the show handler's half.
    QCOMPARE(presence.size(), 28);
    QCOMPARE(presence.mid(0, 14), QStringList(14, QStringLiteral("-")));
    QCOMPARE(presence.mid(14), QStringList(14, QStringLiteral("Form2")));
    QCOMPARE(NavFlags, QVariant());
}

void TestStartup::paneFailureAbandonsStartup()
{
    WorkFolder folder;
    QVERIFY(folder.createDatabase());
    FakePaneScope panes;
    FakePane::failCreation() = true;
    BoxRecorder boxes;
    SharedStateScope shared;
    int argc = 1;
    char name[] = "zolanik";
    char *argv[] = {name, nullptr};
    // An abandoned startup also returns 0; the message box and the null form pointers are what
    // tell it from a normal run.
    QCOMPARE(entryRoutine(argc, argv), 0);

    QCOMPARE(boxes.messages, QStringList{QStringLiteral("no engine")});
    QCOMPARE(Form1, nullptr);
    QCOMPARE(Form2, nullptr);
    QVERIFY(FakePane::log().isEmpty());
    // Null form pointers alone would not reveal a window left on the screen, so the top-level
    // widgets are checked too.
    for (QWidget *window : QApplication::topLevelWidgets())
        QVERIFY(!window->isVisible());
}

void TestStartup::missingSettingsFileStartsEmpty()
{
    WorkFolder folder;
    QVERIFY(folder.createDatabase());
    FakePaneScope panes;
    BoxRecorder boxes;
    SharedStateScope shared;
    QCOMPARE(MainIni->fileName(), folder.file(QStringLiteral("ai.ini")));
    QCOMPARE(DialogIni->fileName(), folder.file(QStringLiteral("ai.ini")));
    // The type is checked as well, since toInt would also turn the string "2" into 2.
    QCOMPARE(NavFlags.typeId(), QMetaType::Int);
    QCOMPARE(NavFlags.toInt(), 2);

    Application application;
    application.createForm<TForm1>(Form1);
    application.createForm<TForm2>(Form2);
    QCOMPARE(application.mainForm(), Form1);
    for (const QString *slot : {&Url1, &Url2, &Url3, &Url4, &Url5, &UrlSearch})
        QCOMPARE(*slot, QString());
    QCOMPARE(Form1->windowTitle(), QStringLiteral("ЗОЛАНИК"));
    QCOMPARE(boxes.messages, QStringList());
    // Creating both forms without a settings file must not write one.
    QVERIFY(!QFile::exists(folder.file(QStringLiteral("ai.ini"))));
}

void TestStartup::editorClosingLeavesProgramRunning()
{
    WorkFolder folder;
    QVERIFY(folder.createDatabase());
    FakePaneScope panes;
    BoxRecorder boxes;
    SharedStateScope shared;
    bool stillShownAfterEditorClosed = false;
    QTimer::singleShot(0, [&] {
        Form2->show();
        Form2->close();
        // The delay gives the loop time to act on the editor's closing: had that ended the
        // program, the flag would have stayed false.
        QTimer::singleShot(50, [&] {
            stillShownAfterEditorClosed = Form1->isVisible();
            Form1->close();
        });
    });
    int argc = 1;
    char name[] = "zolanik";
    char *argv[] = {name, nullptr};
    QCOMPARE(entryRoutine(argc, argv), 0);
    QVERIFY(stillShownAfterEditorClosed);
}

// Window managers and compositors keep a window above the one it is transient for.
void TestStartup::editorStaysAboveMainWindowInItsOwnPlace()
{
    WorkFolder folder;
    QVERIFY(folder.createDatabase());
    FakePaneScope panes;
    BoxRecorder boxes;
    SharedStateScope shared;
    // Read while the windows exist.
    QString transientFor = QStringLiteral("never shown");
    QRect placed;
    bool separateWindow = false;
    QTimer::singleShot(0, [&] {
        Form2->show();
        // windowHandle() is null until the native window exists, so show() has to come first.
        const QWindow *parent = Form2->windowHandle()->transientParent();
        transientFor = !parent                           ? QStringLiteral("none")
                       : parent == Form1->windowHandle() ? QStringLiteral("main window")
                                                         : parent->title();
        placed = Form2->geometry();
        separateWindow = Form2->isWindow();
        Form2->close();
        Form1->close();
    });
    int argc = 1;
    char name[] = "zolanik";
    char *argv[] = {name, nullptr};
    QCOMPARE(entryRoutine(argc, argv), 0);
    QCOMPARE(transientFor, QStringLiteral("main window"));
    QVERIFY(separateWindow);
    // Position, then size: x 192 and width 417 put the last pixel column at 608.
    QCOMPARE(placed, QRect(192, 103, 417, 233));
    QCOMPARE(boxes.messages, QStringList());
}

QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
