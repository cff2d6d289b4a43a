/*
 * Builds the main window and checks where its controls stand, how they look, their tab order, and
 * how the content scrolls as the window's size changes. Each test makes its own FormFixture first
 * and then reads the window through the global Form1. Positions come in two kinds: content
 * coordinates, which do not move, and client coordinates, which are smaller by the scroll
 * position. The content is 561 high, and the scrolling tests are worked out from that height.
 */
#include "addressbox/dropdowncombobox.h"
#include "browser/browserpane.h"
#include "tests/guisupport/formfixture.h"
#include "ui/unit1.h"

#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

namespace {

// Caption of the five low buttons B1 to B5.
const QString edit = QStringLiteral("изм. адрес");

// The controls as the window declares them.
const QStringList declaredOrder = {
    QStringLiteral("Button1"),   QStringLiteral("B1"),        QStringLiteral("Button2"),
    QStringLiteral("B2"),        QStringLiteral("Button3"),   QStringLiteral("B3"),
    QStringLiteral("Button4"),   QStringLiteral("B4"),        QStringLiteral("Button5"),
    QStringLiteral("B5"),        QStringLiteral("Browser11"), QStringLiteral("Browser22"),
    QStringLiteral("Browser33"), QStringLiteral("Browser44"), QStringLiteral("Browser55"),
    QStringLiteral("BGo"),       QStringLiteral("LURL"),      QStringLiteral("Browser66"),
    QStringLiteral("BSearch"),   QStringLiteral("Browser77"), QStringLiteral("ComboBox1"),
};

// The first cast that succeeds names the kind. No row expects "?", so a control whose class
// changed fails its row.
QString kindOf(QWidget *control)
{
    if (qobject_cast<BrowserPane *>(control))
        return QStringLiteral("pane");
    if (qobject_cast<DropDownComboBox *>(control))
        return QStringLiteral("address box");
    if (qobject_cast<QPushButton *>(control))
        return QStringLiteral("button");
    if (qobject_cast<QLabel *>(control))
        return QStringLiteral("label");
    return QStringLiteral("?");
}

// Panes have no text and give a null string, which equals the empty one their rows expect.
QString textOf(QWidget *control)
{
    if (auto *button = qobject_cast<QPushButton *>(control))
        return button->text();
    if (auto *label = qobject_cast<QLabel *>(control))
        return label->text();
    if (auto *box = qobject_cast<QComboBox *>(control))
        return box->currentText();
    return QString();
}

int verticalPosition()
{
    return Form1->scrollArea()->verticalScrollBar()->value();
}

// Where a control's top lies in the window's client area.
int clientTop(QWidget *control)
{
    // Includes the scrolling: at position 32 a control at 472 in the content gives 440.
    return control->mapTo(Form1, QPoint(0, 0)).y();
}

} // namespace

class TestForm1Layout : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void controls_data();
    void controls();
    void tabOrderFollowsStoredOrder();
    void windowProperties();
    void membersInDeclaredOrderAreAllSet();
    void tallClientShowsContentUnscrolled();
    void lowClientKeepsContentScrolled_data();
    void lowClientKeepsContentScrolled();
    void loweredPositionIsNotRaisedAgain();
    void horizontalExtentFollowsShownPane();
};

void TestForm1Layout::controls_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QRect>("place"); // content coordinates
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<bool>("tabStop");

    // Name and kind are read as Latin-1, so they must stay plain ASCII; Cyrillic goes in through
    // text, which is already a QString.
    auto row = [](const char *name, const char *kind, QRect place, QString text, bool bold,
                  bool tabStop) {
        QTest::newRow(name) << QString::fromLatin1(name) << QString::fromLatin1(kind) << place
                            << text << bold << tabStop;
    };
    row("LURL", "label", {432, 472, 39, 13}, QStringLiteral("http://"), true, false);
    for (const char *pane :
         {"Browser11", "Browser22", "Browser33", "Browser44", "Browser55", "Browser66"})
        row(pane, "pane", {15, 15, 0, 0}, QString(), false, true);
    // One pixel lower than the other panes.
    row("Browser77", "pane", {15, 16, 0, 0}, QString(), false, true);
    // Buttons 75 wide with a gap of 5: 16 + 75 + 5 gives 96, and so on.
    const int lefts[] = {16, 96, 176, 256, 336};
    for (int n = 0; n < 5; ++n) {
        // The bytes behind qPrintable live until the end of this statement, which is long enough
        // for row() to register them.
        row(qPrintable(QStringLiteral("Button%1").arg(n + 1)), "button", {lefts[n], 472, 75, 25},
            QString(), true, true);
        row(qPrintable(QStringLiteral("B%1").arg(n + 1)), "button", {lefts[n], 512, 75, 17}, edit,
            true, true);
    }
    row("BGo", "button", {480, 504, 273, 17}, QStringLiteral("GO!"), true, true);
    // The lowest control: 544 + 17 gives the content's height of 561. BGo and ComboBox1 reach
    // furthest right, 480 + 273 = 753, which is its width while no pane is open.
    row("BSearch", "button", {16, 544, 153, 17}, QStringLiteral("ПОИСК  ГОСТЕВЫХ"), true, true);
    row("ComboBox1", "address box", {480, 472, 273, 21}, QString(), false, true);
}

// Panes are collapsed by the create handler, so their place shows as 0 x 0 at the stored spot.
void TestForm1Layout::controls()
{
    QFETCH(QString, name);
    QFETCH(QString, kind);
    QFETCH(QRect, place);
    QFETCH(QString, text);
    QFETCH(bool, bold);
    QFETCH(bool, tabStop);

    FormFixture fixture;
    // Only a direct child counts: its geometry is then in content coordinates, and a widget of the
    // same name deeper down is not taken for it.
    auto *control = Form1->content()->findChild<QWidget *>(name, Qt::FindDirectChildrenOnly);
    QVERIFY(control);
    QCOMPARE(kindOf(control), kind);
    QCOMPARE(control->geometry(), place);
    QCOMPARE(textOf(control), text);
    QCOMPARE(control->font().bold(), bold);
    // QFont gives -1 here when the size was set in points, so this also checks that pixels were
    // used.
    QCOMPARE(control->font().pixelSize(), 11);
    QCOMPARE(bool(control->focusPolicy() & Qt::TabFocus), tabStop);
    QCOMPARE(control->toolTip(), QString());
    if (name == QLatin1String("LURL"))
        QCOMPARE(control->palette().color(QPalette::WindowText), QColor(0, 0, 0x80));
    if (auto *button = qobject_cast<QPushButton *>(control)) {
        // In a dialog Qt lets a default or auto-default button answer the Enter key; these buttons
        // take neither role.
        QVERIFY(!button->autoDefault());
        QVERIFY(!button->isDefault());
    }
}

void TestForm1Layout::tabOrderFollowsStoredOrder()
{
    FormFixture fixture;
    // The label takes no focus.
    QStringList expected = declaredOrder;
    expected.removeOne(QStringLiteral("LURL"));
    QStringList chain;
    // The focus chain is a ring, so the walk starts at the first expected control and can end
    // where it began.
    QWidget *widget = Form1->Button1;
    do {
        // The ring also runs through other widgets, such as the inner parts of controls; those are
        // passed over.
        if (widget->parentWidget() == Form1->content() && expected.contains(widget->objectName()))
            chain.append(widget->objectName());
        widget = widget->nextInFocusChain();
    } while (widget != Form1->Button1 && chain.size() < expected.size());
    QCOMPARE(chain, expected);
}

void TestForm1Layout::windowProperties()
{
    FormFixture fixture;
    QCOMPARE(Form1->windowTitle(), QStringLiteral("ЗОЛАНИК"));
    QCOMPARE(Form1->palette().color(QPalette::Window), QColor(0xC0, 0xC0, 0xC0));
    QVERIFY(Form1->windowState() & Qt::WindowMaximized);
    QVERIFY(fixture.showMainWindow());
    QVERIFY(Form1->isMaximized());
    // Leaves the maximized state to bring out the normal size beneath it.
    Form1->showNormal();
    // The window system may apply the new size later, hence the wait.
    QTRY_COMPARE(Form1->size(), QSize(789, 556));
    // The whole screen, not the part left free by panels.
    const QRect desktop = Form1->screen()->geometry();
    // The size is the client area's; the window manager's frame goes round it.
    QCOMPARE(Form1->geometry().center(), desktop.center());
}

void TestForm1Layout::membersInDeclaredOrderAreAllSet()
{
    FormFixture fixture;
    const QList<QWidget *> members = {
        Form1->Button1,   Form1->B1,        Form1->Button2,   Form1->B2,        Form1->Button3,
        Form1->B3,        Form1->Button4,   Form1->B4,        Form1->Button5,   Form1->B5,
        Form1->Browser11, Form1->Browser22, Form1->Browser33, Form1->Browser44, Form1->Browser55,
        Form1->BGo,       Form1->LURL,      Form1->Browser66, Form1->BSearch,   Form1->Browser77,
        Form1->ComboBox1,
    };
    QStringList names;
    for (QWidget *member : members)
        names.append(member ? member->objectName() : QStringLiteral("<null>"));
    QCOMPARE(names, declaredOrder);
    QVERIFY(Form1->History);
}

void TestForm1Layout::tallClientShowsContentUnscrolled()
{
    FormFixture fixture;
    // The window is created maximized, and that state would override the size asked for next.
    Form1->setWindowState(Qt::WindowNoState);
    Form1->resize(800, 600);
    QVERIFY(fixture.showMainWindow());
    QCOMPARE(verticalPosition(), 0);
    QCOMPARE(clientTop(Form1->Button1), 472);
    QCOMPARE(clientTop(Form1->BSearch), 544);
    QVERIFY(!Form1->scrollArea()->verticalScrollBar()->isVisible());
    QVERIFY(!Form1->scrollArea()->horizontalScrollBar()->isVisible());
}

// The window opens scrolled by what does not fit, but by no more than 32: height 550 lacks 11 and
// gives 11, 529 lacks exactly 32, and 300 lacks 261 yet still gives 32.
void TestForm1Layout::lowClientKeepsContentScrolled_data()
{
    QTest::addColumn<int>("clientHeight");
    QTest::addColumn<int>("position");
    QTest::newRow("561") << 561 << 0;
    QTest::newRow("550") << 550 << 11;
    QTest::newRow("529") << 529 << 32;
    QTest::newRow("300") << 300 << 32;
}

void TestForm1Layout::lowClientKeepsContentScrolled()
{
    QFETCH(int, clientHeight);
    QFETCH(int, position);
    FormFixture fixture;
    Form1->setWindowState(Qt::WindowNoState);
    // Wider than the content's 753, so no horizontal scroll bar takes away height.
    Form1->resize(900, clientHeight);
    QVERIFY(fixture.showMainWindow());
    QCOMPARE(verticalPosition(), position);
    QCOMPARE(clientTop(Form1->Button1), 472 - position);
}

void TestForm1Layout::loweredPositionIsNotRaisedAgain()
{
    FormFixture fixture;
    Form1->setWindowState(Qt::WindowNoState);
    Form1->resize(900, 500);
    QVERIFY(fixture.showMainWindow());
    QCOMPARE(verticalPosition(), 32);
    // Only 561 - 550 = 11 is left to scroll, so the position is pushed down from 32 to 11.
    Form1->resize(900, 550);
    QTRY_COMPARE(verticalPosition(), 11);
    Form1->resize(900, 500);
    // Waits for the height, since the position is expected not to change and would match before
    // the resize had happened.
    QTRY_COMPARE(Form1->height(), 500);
    QCOMPARE(verticalPosition(), 11);
    Form1->resize(900, 700);
    // Everything fits at 700, so the position falls to 0 and stays there when the window is
    // lowered again.
    QTRY_COMPARE(verticalPosition(), 0);
    Form1->resize(900, 500);
    QTRY_COMPARE(Form1->height(), 500);
    QCOMPARE(verticalPosition(), 0);
}

void TestForm1Layout::horizontalExtentFollowsShownPane()
{
    FormFixture fixture;
    QVERIFY(fixture.showMainWindow());
    QCOMPARE(Form1->content()->size(), QSize(753, 561));
    QTest::mouseClick(Form1->Button2, Qt::LeftButton);
    // An open pane reaches 15 + 770 = 785, past the controls' 753. Its bottom, 15 + 440 = 455,
    // lies above theirs, so the height stays.
    QCOMPARE(Form1->content()->size(), QSize(785, 561));
    QCOMPARE(Form1->Browser22->geometry(), QRect(15, 15, 770, 440));
    QTest::mouseClick(Form1->BSearch, Qt::LeftButton);
    QCOMPARE(Form1->Browser77->geometry(), QRect(15, 16, 770, 440));
    // Opening one pane collapses the one before; the width holds because both end at 785.
    QCOMPARE(Form1->Browser22->size(), QSize(0, 0));
    QCOMPARE(Form1->content()->size(), QSize(785, 561));
}

QTEST_MAIN(TestForm1Layout)
#include "tst_form1layout.moc"
