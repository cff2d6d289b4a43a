// What assistive technology reads of the two windows (through Qt's accessibility interfaces, which
// the AT-SPI bridge serves to screen readers): every control says what it is and, for the
// look-alike buttons, which bookmark it belongs to.
#include "browser/browserpane.h"
#include "tests/guisupport/dialogdriver.h"
#include "tests/guisupport/formfixture.h"
#include "ui/unit1.h"
#include "ui/unit2.h"

#include <QAccessible>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

QString accessibleText(QWidget *widget, QAccessible::Text kind)
{
    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(widget);
    return face ? face->text(kind) : QStringLiteral("<none>");
}

QAccessible::Role accessibleRole(QWidget *widget)
{
    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(widget);
    return face ? face->role() : QAccessible::NoRole;
}

// Bookmarks 1 and 3 are set and the others left out, so that the tests meet a web address, a local
// file and an empty bookmark.
const QByteArray settings = "[Today]\nB1=http://one.example/news\nB3=file:///home/user/start.html\n"
                            "[Search]\nA=http://search.example/\n";

} // namespace

class TestAccessibility : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void controls_data();
    void controls();
    void bookmarkNameFollowsTheFile();
    void editorFieldNamesItsBookmark();
    void keyboardAlone();
    void onlyTheShownPaneIsRead();
};

void TestAccessibility::controls_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<int>("role");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("description");
    // Stored as int to match the column's type, which QFETCH requires to be the same.
    const int button = QAccessible::PushButton;
    // The name gives the host alone, short enough to be read out, and the description the full
    // address. The local file below has no host, so its name carries the whole address.
    QTest::newRow("Button1") << "Button1" << button << "Закладка 1: one.example"
                             << "http://one.example/news";
    QTest::newRow("Button2, empty") << "Button2" << button << "Закладка 2: пусто"
                                    << "";
    QTest::newRow("Button3, a local file")
        << "Button3" << button << "Закладка 3: file:///home/user/start.html"
        << "file:///home/user/start.html";
    // B1 and B5 bear the same caption, so the description is what tells them apart.
    QTest::newRow("B1") << "B1" << button << "изм. адрес"
                        << "Изменить адрес закладки 1";
    QTest::newRow("B5") << "B5" << button << "изм. адрес"
                        << "Изменить адрес закладки 5";
    QTest::newRow("GO!") << "BGo" << button << "GO!"
                         << "Открыть адрес из строки адреса и запомнить его";
    QTest::newRow("search") << "BSearch" << button << "ПОИСК  ГОСТЕВЫХ"
                            << "Открыть страницу поиска";
    QTest::newRow("address box") << "ComboBox1" << int(QAccessible::ComboBox) << "Адрес"
                                 << "Адрес страницы; GO! открывает его и запоминает";
}

void TestAccessibility::controls()
{
    QFETCH(QString, control);
    QFETCH(int, role);
    QFETCH(QString, name);
    QFETCH(QString, description);
    FormFixture fixture(settings);
    QVERIFY(fixture.showMainWindow());
    // Looked up by object name, so renaming a control in the form makes the check below fail for
    // its row.
    auto *widget = Form1->findChild<QWidget *>(control);
    QVERIFY(widget);
    QCOMPARE(int(accessibleRole(widget)), role);
    QCOMPARE(accessibleText(widget, QAccessible::Name), name);
    QCOMPARE(accessibleText(widget, QAccessible::Description), description);
}

void TestAccessibility::bookmarkNameFollowsTheFile()
{
    FormFixture fixture(settings);
    QVERIFY(fixture.showMainWindow());
    // Rewrites the settings behind the running program. After the click on BSearch the names must
    // match the new file: bookmark 1 has another host, and bookmark 3, no longer listed, counts as
    // empty.
    QVERIFY(fixture.folder.write(QStringLiteral("ai.ini"), "[Today]\nB1=https://two.example/\n"));
    QTest::mouseClick(Form1->BSearch, Qt::LeftButton);
    QCOMPARE(accessibleText(Form1->Button1, QAccessible::Name),
             QStringLiteral("Закладка 1: two.example"));
    QCOMPARE(accessibleText(Form1->Button3, QAccessible::Name),
             QStringLiteral("Закладка 3: пусто"));
}

void TestAccessibility::editorFieldNamesItsBookmark()
{
    FormFixture fixture(settings);
    QVERIFY(fixture.showMainWindow());
    QString fieldName;
    QString dialogName;
    // Set up before the click, because the values are compared as soon as the click returns. They
    // are copied out and checked there, since a failing QCOMPARE inside the lambda would leave the
    // lambda but not the test.
    whenEditorShown([&] {
        fieldName = accessibleText(Form2->Edit1, QAccessible::Name);
        dialogName = accessibleText(Form2, QAccessible::Name);
        Form2->close();
    });
    QTest::mouseClick(Form1->B4, Qt::LeftButton);
    QCOMPARE(fieldName, QStringLiteral("Адрес закладки 4"));
    QCOMPARE(dialogName, QStringLiteral("Переопределение кнопки  № 4"));
}

// From start, Tab and Space alone (and typing the address) open bookmark 2, open its editor, change
// the address, confirm, and open the new address. Tab never lands on a collapsed pane.
void TestAccessibility::keyboardAlone()
{
    FormFixture fixture("[Today]\nB2=http://old.example/\n");
    QVERIFY(fixture.showMainWindow());
    QVERIFY(fixture.activateMainWindow());
    // Sends the key to whichever widget has the focus, as a real keyboard would. This needs an
    // active window, as focusWidget() is null without one.
    const auto press = [](Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(QApplication::focusWidget(), key, modifiers);
    };
    Form1->Button1->setFocus();
    QStringList visited;
    // Twenty steps of Tab, noting each stop. A focused widget of empty size fails the test, and
    // the message lists the path that led to it.
    for (int i = 0; i < 20; ++i) {
        press(Qt::Key_Tab);
        QWidget *focus = QApplication::focusWidget();
        visited << (focus ? focus->objectName() : QStringLiteral("<none>"));
        QVERIFY2(focus && !focus->size().isEmpty(), qPrintable(visited.join(QLatin1Char(' '))));
    }
    QVERIFY(visited.contains(QStringLiteral("B2")) && visited.contains(QStringLiteral("BGo")));

    Form1->Button1->setFocus();
    // Two Tabs, as one other stop lies between Button1 and Button2.
    press(Qt::Key_Tab);
    press(Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(Form1->Button2));
    // Empties the log, so that the entry read after the key press comes from that press.
    fixture.takePaneLog();
    press(Qt::Key_Space);
    QCOMPARE(fixture.takePaneLog().last(),
             QStringLiteral("Browser22.navigate(http://old.example/,2)"));

    press(Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(Form1->B2));
    // The steps inside run while the editor is open, which the Space after this block brings
    // about.
    whenEditorShown([&] {
        // Retried, because the field may get the focus only after more events have been handled.
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(Form2->Edit1));
        // Selecting the old address makes the typing replace it instead of adding to it.
        Form2->Edit1->selectAll();
        QTest::keyClicks(Form2->Edit1, QStringLiteral("http://new.example/"));
        press(Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(Form2->Button1));
        press(Qt::Key_Space);
    });
    press(Qt::Key_Space);
    // Compares the whole file, so an extra key or a changed layout fails as well as a wrong
    // address.
    QCOMPARE(fixture.folder.read(QStringLiteral("ai.ini")),
             QByteArray("[Today]\nB2=http://new.example/\n"));

    // The editor had the keyboard, so the main window must be active again before keys can go to
    // its focused widget.
    QVERIFY(fixture.activateMainWindow());
    Form1->B2->setFocus();
    // Qt reports Shift+Tab as Key_Backtab with the Shift modifier, not as Key_Tab.
    press(Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(Form1->Button2));
    fixture.takePaneLog();
    press(Qt::Key_Space);
    QCOMPARE(fixture.takePaneLog().last(),
             QStringLiteral("Browser22.navigate(http://new.example/,2)"));
}

void TestAccessibility::onlyTheShownPaneIsRead()
{
    FormFixture fixture(settings);
    QVERIFY(fixture.showMainWindow());
    QTest::mouseClick(Form1->Button1, Qt::LeftButton);
    // After a click on bookmark 1, Browser11 is the pane shown. The other two must be reported as
    // invisible and not focusable, or a screen reader would still offer them.
    for (BrowserPane *pane : {Form1->Browser11, Form1->Browser22, Form1->Browser77}) {
        const bool shown = pane == Form1->Browser11;
        QAccessibleInterface *face = QAccessible::queryAccessibleInterface(pane);
        QVERIFY(face);
        // The state's flags are bit-fields of an integer type; the cast gives QCOMPARE two values
        // of type bool.
        QCOMPARE(bool(face->state().invisible), !shown);
        QCOMPARE(bool(face->state().focusable), shown);
    }
}

// The test class is declared in a .cpp file, so the moc output has to be included after it for its
// slots to be compiled in.
QTEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"
