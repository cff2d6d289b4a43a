/*
 * Drives the main window's bookmark and search buttons and the bookmark editor with real clicks
 * and keys, against an ai.ini written for each test. The fixture holds the settings folder and
 * collects the error boxes, and the fake panes log what they are asked to do; the tests compare
 * these with the widgets and the file. Taking the pane log also empties it, so it is taken once
 * after the set-up to leave just the step under test. The editor is modal: its steps are
 * registered before the click that opens it and must end with it closed, or that click does not
 * return.
 */
#include "addressbox/dropdowncombobox.h"
#include "browser/browserpane.h"
#include "settings/inifile.h"
#include "tests/guisupport/dialogdriver.h"
#include "tests/guisupport/formfixture.h"
#include "ui/unit1.h"
#include "ui/unit2.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <sys/stat.h>

namespace {

// Windows line ends, a quoted value, a Cyrillic address and one with no scheme sit side by side,
// and several tests compare the whole file with this text. A write that touched a neighbouring
// line or its ending would therefore show.
const QByteArray settings =
    "[Today]\r\nB1=http://one.example/\r\nB2=http://two.example/\r\n"
    "B3=http://three.example/?q='x'\r\nB4=http://четыре.рф/\r\nB5=five.example\r\n"
    "\r\n[Search]\r\nA=http://search.example/\r\n";

const QString base = QStringLiteral("Переопределение кнопки");

// The order is that of the button numbers: the text at index 0 belongs to Button1, the one at
// index 4 to Button5.
QStringList hints()
{
    QStringList texts;
    for (QPushButton *button :
         {Form1->Button1, Form1->Button2, Form1->Button3, Form1->Button4, Form1->Button5})
        texts.append(button->toolTip());
    return texts;
}

// What a click on the button did wrong, when it must be refused as too long: the empty text when
// one error box gave the address's whole length and no pane was asked to navigate.
QString tooLongRefusalFault(FormFixture &fixture, QAbstractButton *button, qsizetype length)
{
    // Faults come back as text because a failed QVERIFY in a helper would leave only the helper;
    // the caller passes the text to QVERIFY2. Emptying the log first keeps earlier pane calls out
    // of the verdict.
    fixture.takePaneLog();
    QTest::mouseClick(button, Qt::LeftButton);
    const QStringList &messages = fixture.boxes.messages;
    const QString expected = QStringLiteral("Адрес слишком длинный (%1 знаков)").arg(length);
    // The list is not cleared here, so the caller must arrive with no boxes collected: one left
    // over would make the count 2 and be reported as a fault. Only the start of the message is
    // compared, which leaves its further wording free.
    if (messages.size() != 1 || !messages.first().startsWith(expected))
        return QStringLiteral("expected one box saying \"%1\", got: %2")
            .arg(expected, messages.join(QLatin1Char('|')).left(300));
    // The log is joined into one text so that a navigation by whichever pane is caught, not just
    // by the button's own.
    if (fixture.takePaneLog().join(QLatin1Char(' ')).contains(QStringLiteral("navigate")))
        return QStringLiteral("a pane was asked to navigate");
    return {};
}

} // namespace

// Qt Test runs the private slots in the order they are declared, pairing each with its _data slot
// where there is one. Each test builds its own fixture, so none relies on the file or window of an
// earlier one.
class TestBookmarks : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void bookmarkClickOpensItsPane_data();
    void bookmarkClickOpensItsPane();
    void secondClickOpensAgain();
    void searchLeavesAddressBoxAlone();
    void missingTodaySection();
    void somethingElseWhereTheSettingsFileShouldBe_data();
    void somethingElseWhereTheSettingsFileShouldBe();
    void handEditSeenAtNextClick();
    void hintsAreStoredTexts();
    void editorCaptionDuringAndAfter();
    void okWritesFieldAndResetsView();
    void okWithEmptyFieldWritesNothing();
    void fieldOfBlanksIsWritten();
    void frameCloseWritesNothing();
    void enterAndEscDoNothing();
    void refusedWriteKeepsDialogOpen();
    void handlerFailureShowsOneBoxAndGoesOn();
    void windowsBookmarkOpensAsWritten();
    void hugeBookmarkHasAShortHint();
    void hugeSearchAddressIsRefused();
};

// The pane's name repeats the button's digit: button 3 must open Browser33. Button 2 has no row
// here, but other tests click it.
void TestBookmarks::bookmarkClickOpensItsPane_data()
{
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("pane");
    QTest::addColumn<QString>("address");
    QTest::newRow("1") << 1 << "Browser11"
                       << "http://one.example/";
    QTest::newRow("3") << 3 << "Browser33"
                       << "http://three.example/?q='x'";
    QTest::newRow("4") << 4 << "Browser44"
                       << "http://четыре.рф/";
    QTest::newRow("5") << 5 << "Browser55"
                       << "five.example";
}

void TestBookmarks::bookmarkClickOpensItsPane()
{
    QFETCH(int, number);
    QFETCH(QString, pane);
    QFETCH(QString, address);
    FormFixture fixture(settings, QStringList{QStringLiteral("kept")});
    QVERIFY(fixture.showMainWindow());
    Form1->ComboBox1->showPopup();
    Form1->ComboBox1->hidePopup();
    fixture.takePaneLog();

    // Looked up by object name, so the names in the form must keep matching the number column.
    auto *button = Form1->findChild<QPushButton *>(QStringLiteral("Button%1").arg(number));
    QTest::mouseClick(button, Qt::LeftButton);
    // The whole log is compared, so an extra, missing or reordered pane call fails the test as
    // surely as a wrong address.
    QCOMPARE(fixture.takePaneLog(), FakePane::expectedOpen(pane, address));
    QCOMPARE(Form1->ComboBox1->currentText(), address);
    // The address appears as the box's text but must not join its list: the history began with the
    // single row "kept" and still has just that.
    QCOMPARE(Form1->ComboBox1->count(), 1);
    QCOMPARE(Form1->ComboBox1->itemText(0), QStringLiteral("kept"));
    QCOMPARE(fixture.boxes.messages, QStringList());
}

void TestBookmarks::secondClickOpensAgain()
{
    FormFixture fixture(settings);
    QVERIFY(fixture.showMainWindow());
    QTest::mouseClick(Form1->Button2, Qt::LeftButton);
    // Drops the calls of the first click. The second must produce the full opening sequence again,
    // although the pane already shows this bookmark.
    fixture.takePaneLog();
    QTest::mouseClick(Form1->Button2, Qt::LeftButton);
    QCOMPARE(fixture.takePaneLog(), FakePane::expectedOpen(QStringLiteral("Browser22"),
                                                           QStringLiteral("http://two.example/")));
}

// Unlike a bookmark, which puts its address in the box, the search button opens its pane and
// leaves what the user typed.
void TestBookmarks::searchLeavesAddressBoxAlone()
{
    FormFixture fixture(settings);
    QVERIFY(fixture.showMainWindow());
    Form1->ComboBox1->setEditText(QStringLiteral("typed by hand"));
    fixture.takePaneLog();
    QTest::mouseClick(Form1->BSearch, Qt::LeftButton);
    QCOMPARE(fixture.takePaneLog(),
             FakePane::expectedOpen(QStringLiteral("Browser77"),
                                    QStringLiteral("http://search.example/")));
    QCOMPARE(Form1->ComboBox1->currentText(), QStringLiteral("typed by hand"));
    QCOMPARE(UrlSearch, QStringLiteral("http://search.example/"));
}

void TestBookmarks::missingTodaySection()
{
    FormFixture fixture("[Search]\nA=http://search.example/\n");
    QVERIFY(fixture.showMainWindow());
    QCOMPARE(hints(), QStringList(5, QString()));
    // Some text is put in the box first, so that finding it empty later proves the click cleared
    // it. A bookmark with no stored address still opens its pane, with an empty address.
    Form1->ComboBox1->setEditText(QStringLiteral("something"));
    fixture.takePaneLog();
    QTest::mouseClick(Form1->Button2, Qt::LeftButton);
    QCOMPARE(fixture.takePaneLog(), FakePane::expectedOpen(QStringLiteral("Browser22"), QString()));
    QCOMPARE(Form1->ComboBox1->currentText(), QString());
    QCOMPARE(Form1->Browser22->size(), QSize(770, 440));
}

// Opening the pipe for a plain read would wait for a writer, and reading the endless device would
// never reach an end. The program therefore has to notice what it was given before it reads.
void TestBookmarks::somethingElseWhereTheSettingsFileShouldBe_data()
{
    QTest::addColumn<QString>("what");
    QTest::newRow("folder") << QStringLiteral("folder");
    QTest::newRow("named pipe") << QStringLiteral("pipe");
    QTest::newRow("link to an endless device") << QStringLiteral("/dev/zero");
}

// ai.ini replaced while the program runs by something that is no settings file: a bookmark and the
// search button say so, open nothing, and the window stays usable.
void TestBookmarks::somethingElseWhereTheSettingsFileShouldBe()
{
    QFETCH(QString, what);
    FormFixture fixture(settings);
    QVERIFY(fixture.showMainWindow());
    const QString path = fixture.folder.file(QStringLiteral("ai.ini"));
    // The name must be free first: mkdir, mkfifo and link all fail on an existing one.
    QVERIFY(QFile::remove(path));
    if (what == QLatin1String("folder"))
        QVERIFY(QDir().mkdir(path));
    else if (what == QLatin1String("pipe"))
        QVERIFY(::mkfifo(QFile::encodeName(path).constData(), 0600) == 0);
    else
        QVERIFY(QFile::link(what, path));
    fixture.takePaneLog();
    for (QPushButton *button : {Form1->Button3, Form1->BSearch}) {
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(fixture.boxes.messages.size(), 1);
        QVERIFY2(fixture.boxes.messages.first().contains(path),
                 qPrintable(fixture.boxes.messages.first()));
        // Cleared in each round, so that the count of 1 holds for the search button as well as for
        // the bookmark.
        fixture.boxes.messages.clear();
    }
    QVERIFY(!fixture.takePaneLog().join(QLatin1Char(' ')).contains(QLatin1String("navigate")));
    // Put back, the next click opens the bookmark.
    if (what == QLatin1String("folder"))
        QVERIFY(QDir().rmdir(path));
    else
        QVERIFY(QFile::remove(path));
    QVERIFY(fixture.folder.write(QStringLiteral("ai.ini"), settings));
    QTest::mouseClick(Form1->Button1, Qt::LeftButton);
    QCOMPARE(fixture.boxes.messages, QStringList());
    QCOMPARE(fixture.takePaneLog().last(),
             QStringLiteral("Browser11.navigate(http://one.example/,2)"));
}

void TestBookmarks::handEditSeenAtNextClick()
{
    FormFixture fixture(settings);
    QVERIFY(fixture.showMainWindow());
    QByteArray edited = settings;
    edited.replace("B3=http://three.example/?q='x'", "B3=http://edited.example/");
    QVERIFY(fixture.folder.write(QStringLiteral("ai.ini"), edited));
    // Clicking bookmark 1 must refresh the hint of bookmark 3 too: a click rereads the file for
    // all the buttons, not just for its own.
    QTest::mouseClick(Form1->Button1, Qt::LeftButton);
    QCOMPARE(Form1->Button3->toolTip(), QStringLiteral("http://edited.example/"));
    fixture.takePaneLog();
    QTest::mouseClick(Form1->Button3, Qt::LeftButton);
    QCOMPARE(fixture.takePaneLog().last(),
             QStringLiteral("Browser33.navigate(http://edited.example/,2)"));
}

void TestBookmarks::hintsAreStoredTexts()
{
    FormFixture fixture(settings);
    QVERIFY(fixture.showMainWindow());
    // The brackets around the expected list keep its commas from being read as separate arguments
    // of the macro.
    QCOMPARE(
        hints(),
        (QStringList{QStringLiteral("http://one.example/"), QStringLiteral("http://two.example/"),
                     QStringLiteral("http://three.example/?q='x'"),
                     QStringLiteral("http://четыре.рф/"), QStringLiteral("five.example")}));
    QCOMPARE(Url4, QStringLiteral("http://четыре.рф/"));
    // The buttons carry no text of their own, so the hint is where the address is seen.
    for (QPushButton *button : {Form1->Button1, Form1->Button5})
        QCOMPARE(button->text(), QString());
}

void TestBookmarks::editorCaptionDuringAndAfter()
{
    FormFixture fixture(settings);
    QVERIFY(fixture.showMainWindow());
    QCOMPARE(Form2->windowTitle(), base);
    QCOMPARE(Form2->Tag, 0);

    QString caption;
    QString field;
    QWidget *modal = nullptr;
    whenEditorShown([&] {
        caption = Form2->windowTitle();
        field = Form2->Edit1->text();
        // Taken while the editor is open, since afterwards there is no modal widget left to ask
        // about.
        modal = QApplication::activeModalWidget();
        Form2->close();
    });
    QTest::mouseClick(Form1->B4, Qt::LeftButton);
    QCOMPARE(caption, base + QStringLiteral("  № 4"));
    QCOMPARE(field, QStringLiteral("http://четыре.рф/"));
    QCOMPARE(modal, Form2);
    // The number is added for the time of editing only; closing must bring back the bare caption.
    QCOMPARE(Form2->windowTitle(), base);

    whenEditorShown([&] {
        caption = Form2->windowTitle();
        Form2->close();
    });
    QTest::mouseClick(Form1->B2, Qt::LeftButton);
    QCOMPARE(caption, base + QStringLiteral("  № 2"));
    // Tag keeps the number of the last bookmark edited, even though the caption has been reset.
    QCOMPARE(Form2->Tag, 2);
    QCOMPARE(Form2->windowTitle(), base);
    QVERIFY(Form1->isVisible());
}

void TestBookmarks::okWritesFieldAndResetsView()
{
    FormFixture fixture(settings);
    QVERIFY(fixture.showMainWindow());
    // Opens a pane first, so that the collapse expected after OK has something to undo.
    QTest::mouseClick(Form1->Button3, Qt::LeftButton);
    fixture.takePaneLog();
    whenEditorShown([&] {
        Form2->Edit1->setText(QStringLiteral("http://новый.example/"));
        QTest::mouseClick(Form2->Button1, Qt::LeftButton);
    });
    QTest::mouseClick(Form1->B3, Qt::LeftButton);

    QVERIFY(!Form2->isVisible());
    QCOMPARE(fixture.takePaneLog(), FakePane::expectedCollapseAll());
    QCOMPARE(Form1->Button3->toolTip(), QStringLiteral("http://новый.example/"));
    // Only the B3 line may differ; the other lines, the [Search] section and the Windows line ends
    // must come back unchanged.
    QByteArray expected = settings;
    expected.replace("B3=http://three.example/?q='x'", "B3=http://новый.example/");
    QCOMPARE(fixture.folder.read(QStringLiteral("ai.ini")), expected);
    QTest::mouseClick(Form1->Button3, Qt::LeftButton);
    QCOMPARE(fixture.takePaneLog().last(),
             QStringLiteral("Browser33.navigate(http://новый.example/,2)"));
}

void TestBookmarks::okWithEmptyFieldWritesNothing()
{
    const QByteArray withoutB1 = "[Today]\nB2=http://two.example/\n";
    FormFixture fixture(withoutB1);
    QVERIFY(fixture.showMainWindow());
    // Starts with a text the editor cannot give here, so an empty result proves that the steps ran
    // and that the missing B1 was shown as an empty field.
    QString field = QStringLiteral("<not shown>");
    whenEditorShown([&] {
        field = Form2->Edit1->text();
        QTest::mouseClick(Form2->Button1, Qt::LeftButton);
    });
    QTest::mouseClick(Form1->B1, Qt::LeftButton);
    QCOMPARE(field, QString());
    QVERIFY(!Form2->isVisible());
    // OK closes the editor as usual, yet not even a bare B1= line may be added.
    QCOMPARE(fixture.folder.read(QStringLiteral("ai.ini")), withoutB1);
}

void TestBookmarks::fieldOfBlanksIsWritten()
{
    FormFixture fixture(settings);
    QVERIFY(fixture.showMainWindow());
    whenEditorShown([&] {
        Form2->Edit1->setText(QStringLiteral("   "));
        QTest::mouseClick(Form2->Button1, Qt::LeftButton);
    });
    QTest::mouseClick(Form1->B5, Qt::LeftButton);
    // Three blanks count as text, where an empty field would not be written. The default
    // "<missing>" tells an absent key from a stored value, and the blanks must come back
    // untrimmed.
    QCOMPARE(MainIni->readString("Today", "B5", "<missing>"), QByteArray("   "));
    QCOMPARE(Form1->Button5->toolTip(), QStringLiteral("   "));
}

void TestBookmarks::frameCloseWritesNothing()
{
    FormFixture fixture(settings);
    QVERIFY(fixture.showMainWindow());
    QTest::mouseClick(Form1->Button1, Qt::LeftButton);
    fixture.takePaneLog();
    whenEditorShown([&] {
        Form2->Edit1->setText(QStringLiteral("http://not.saved/"));
        Form2->close();
    });
    QTest::mouseClick(Form1->B1, Qt::LeftButton);
    QCOMPARE(fixture.folder.read(QStringLiteral("ai.ini")), settings);
    // Closing by the frame saves nothing but still collapses the panes, just as OK does.
    QCOMPARE(fixture.takePaneLog(), FakePane::expectedCollapseAll());

    // The second opening must show the stored address: the text abandoned in the first must not
    // linger in the field.
    QString field;
    whenEditorShown([&] {
        field = Form2->Edit1->text();
        Form2->close();
    });
    QTest::mouseClick(Form1->B1, Qt::LeftButton);
    QCOMPARE(field, QStringLiteral("http://one.example/"));
}

void TestBookmarks::enterAndEscDoNothing()
{
    FormFixture fixture(settings);
    QVERIFY(fixture.showMainWindow());
    bool openAfterEnter = false;
    bool openAfterEsc = false;
    whenEditorShown([&] {
        Form2->Edit1->setText(QStringLiteral("http://typed/"));
        // Return is the key of the main block and Enter that of the keypad; they are separate key
        // codes, so both are tried.
        QTest::keyClick(Form2->Edit1, Qt::Key_Return);
        QTest::keyClick(Form2->Edit1, Qt::Key_Enter);
        openAfterEnter = Form2->isVisible();
        QTest::keyClick(Form2->Edit1, Qt::Key_Escape);
        // Esc goes to the form as well as to the field, since a stock QDialog closes on it. The
        // state after Enter was noted earlier, so a failure tells which key was at fault.
        QTest::keyClick(Form2, Qt::Key_Escape);
        openAfterEsc = Form2->isVisible();
        Form2->close();
    });
    QTest::mouseClick(Form1->B2, Qt::LeftButton);
    QVERIFY(openAfterEnter);
    QVERIFY(openAfterEsc);
    QCOMPARE(fixture.folder.read(QStringLiteral("ai.ini")), settings);
}

void TestBookmarks::refusedWriteKeepsDialogOpen()
{
    FormFixture fixture(settings);
    QVERIFY(fixture.showMainWindow());
    const QString path = fixture.folder.file(QStringLiteral("ai.ini"));
    // Takes away write permission to make saving fail. This works only for an account bound by
    // file permissions; run as root, the write would go through.
    QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup));
    QTest::mouseClick(Form1->Button4, Qt::LeftButton);
    fixture.takePaneLog();

    bool stillOpen = false;
    QStringList messagesWhileOpen;
    whenEditorShown([&] {
        Form2->Edit1->setText(QStringLiteral("http://blocked/"));
        QTest::mouseClick(Form2->Button1, Qt::LeftButton);
        stillOpen = Form2->isVisible();
        // Copied while the editor is open, which shows that the box came from OK and not from the
        // close that follows.
        messagesWhileOpen = fixture.boxes.messages;
        Form2->close();
    });
    QTest::mouseClick(Form1->B4, Qt::LeftButton);
    // Restored ahead of the checks, because a failed check leaves the function at once.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);

    QVERIFY(stillOpen);
    QCOMPARE(messagesWhileOpen, QStringList{QStringLiteral("Unable to write to %1").arg(path)});
    QCOMPARE(fixture.folder.read(QStringLiteral("ai.ini")), settings);
    QCOMPARE(fixture.takePaneLog(), FakePane::expectedCollapseAll());
    QCOMPARE(Form2->windowTitle(), base);
}

void TestBookmarks::handlerFailureShowsOneBoxAndGoesOn()
{
    FormFixture fixture(settings);
    QVERIFY(fixture.showMainWindow());
    // The function returns a reference to a switch that stays set until it is changed, so it is
    // turned off below before the second bookmark is tried.
    FakePane::failNavigation() = true;
    QTest::mouseClick(Form1->Button1, Qt::LeftButton);
    QCOMPARE(fixture.boxes.messages, QStringList{QStringLiteral("navigation refused")});
    // The steps before the failure stay done.
    QCOMPARE(Form1->Browser11->size(), QSize(770, 440));
    QCOMPARE(Form1->ComboBox1->currentText(), QStringLiteral("http://one.example/"));
    FakePane::failNavigation() = false;
    fixture.takePaneLog();
    QTest::mouseClick(Form1->Button2, Qt::LeftButton);
    QCOMPARE(fixture.takePaneLog().last(),
             QStringLiteral("Browser22.navigate(http://two.example/,2)"));
    // The list has not been cleared since the failure, so a count of 1 means that the second click
    // added no box.
    QCOMPARE(fixture.boxes.messages.size(), 1);
}

// An ai.ini written on Windows: an internationalised address in Windows-1251 opens as
// that address, and its hint shows it.
void TestBookmarks::windowsBookmarkOpensAsWritten()
{
    // These bytes cannot pass for UTF-8: 0xEF would need a continuation byte from 0x80 to 0xBF
    // after it, and 0xF0 follows. The program must fall back to Windows-1251 to get the expected
    // text.
    const QByteArray address1251 =
        "http://\xEF\xF0\xE8\xEC\xE5\xF0.\xE8\xF1\xEF\xFB\xF2\xE0\xED\xE8\xE5/";
    FormFixture fixture("[Today]\r\nB1=" + address1251 + "\r\n");
    QVERIFY(fixture.showMainWindow());
    const QString address = QStringLiteral("http://пример.испытание/");
    QCOMPARE(Form1->Button1->toolTip(), address);
    fixture.takePaneLog();
    QTest::mouseClick(Form1->Button1, Qt::LeftButton);
    QCOMPARE(fixture.takePaneLog().last(), QStringLiteral("Browser11.navigate(%1,2)").arg(address));
    QCOMPARE(Form1->ComboBox1->currentText(), address);
}

// A clumsy paste: the hint and the screen reader show the address's start and its length.
void TestBookmarks::hugeBookmarkHasAShortHint()
{
    const QByteArray address = "http://example.org/" + QByteArray(3'000'000, 'x');
    FormFixture fixture("[Today]\nB1=" + address + "\nB2=http://two.example/\n");
    QVERIFY(fixture.showMainWindow());
    const QString hint = Form1->Button1->toolTip();
    QVERIFY2(hint.size() < 2100, qPrintable(QString::number(hint.size())));
    QVERIFY(hint.startsWith(QStringLiteral("http://example.org/xxx")));
    // The length given is that of the whole stored address, 19 characters before the filler plus
    // 3,000,000, not that of the shortened hint.
    QVERIFY(hint.endsWith(QStringLiteral("… (3000019 знаков)")));
    QCOMPARE(Form1->Button1->accessibleDescription(), hint);
    // The accessible name carries just the number and the host, and so stays short however long
    // the address is.
    QCOMPARE(Form1->Button1->accessibleName(), QStringLiteral("Закладка 1: example.org"));
    // The line after the huge one must still be read correctly.
    QCOMPARE(Form1->Button2->toolTip(), QStringLiteral("http://two.example/"));

    // Refused at the click, before the address box or a pane sees it, by its whole length, though
    // only its beginning is held.
    const QString fault = tooLongRefusalFault(fixture, Form1->Button1, 3000019);
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
    // An empty box shows that the refusal came before the step that copies the address into it.
    QCOMPARE(Form1->ComboBox1->currentText(), QString());
}

// The search address pasted as megabytes: refused at the click by its whole length, as a bookmark.
void TestBookmarks::hugeSearchAddressIsRefused()
{
    const QByteArray address = "http://example.org/" + QByteArray(3'000'000, 's');
    FormFixture fixture("[Today]\nB1=http://one.example/\n[Search]\nA=" + address + "\n");
    QVERIFY(fixture.showMainWindow());
    // The same sum as for the bookmark: 19 + 3,000,000 = 3,000,019.
    const QString fault = tooLongRefusalFault(fixture, Form1->BSearch, 3000019);
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
}

// Supplies main() with the application object the widgets need. The generated moc code is included
// after it because the Q_OBJECT class is declared in this source file, not in a header.
QTEST_MAIN(TestBookmarks)
#include "tst_bookmarks.moc"
