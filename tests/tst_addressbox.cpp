#include "addressbox/dropdowncombobox.h"
#include "addressbox/suggestionlist.h"
#include "addresshistory/addresshistory.h"
#include "browser/browserpane.h"
#include "history/addressqueuefile.h"
#include "history/addresssuggester.h"
#include "history/pendingaddresses.h"
#include "localstore/addressstore.h"
#include "localstore/filequeue.h"
#include "tests/guisupport/formfixture.h"
#include "tests/support/eventloopgaps.h"
#include "tests/support/othercopylock.h"
#include "tests/support/residentmemory.h"
#include "ui/unit1.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

#include <atomic>
#include <fcntl.h>
#include <functional>
#include <future>
#include <optional>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

const QByteArray settings = "[Today]\nB1=http://one.example/\n[Search]\nA=http://search.example/\n";

// The table's rows once nothing waits to be stored: on a loaded machine this program's own
// background readers may hold the database a moment longer than "GO!" waits, and the address is
// then stored just after.
QStringList rows()
{
    if (Form1 && !QTest::qWaitFor([] { return Form1->History->idle(); }, 120000))
        qWarning("addresses still wait to be stored; the table is read as it is");
    AddressStoreComponents store;
    return ListAddresses(store.ADOQ, store.ADOQAddress);
}

QStringList listItems()
{
    QStringList items;
    for (int i = 0; i < Form1->ComboBox1->count(); ++i)
        items.append(Form1->ComboBox1->itemText(i));
    return items;
}

void type(const QString &text)
{
    Form1->ComboBox1->lineEdit()->clear();
    Form1->ComboBox1->lineEdit()->insert(text);
}

// One wheel notch over the widget, delivered as Qt delivers one from the mouse: to the widget,
// then up its parents while it is ignored. Qt walks the parents only for events that come from
// the window system, so the walk is done here. Returns the widget that took it.
QWidget *wheelDown(QWidget *widget)
{
    const QPoint spot = widget->mapToGlobal(widget->rect().center());
    for (QWidget *target = widget; target;
         target = target->isWindow() ? nullptr : target->parentWidget()) {
        QWheelEvent wheel(target->mapFromGlobal(spot), spot, QPoint(), QPoint(0, -120),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(target, &wheel);
        if (wheel.isAccepted())
            return target;
    }
    return nullptr;
}

SuggestionList *suggestionList()
{
    return Form1->ComboBox1->suggestionList();
}

// Shows the window, gives the box the keyboard once the index has read the table, and types text
// key by key; true once the suggestions are shown.
bool typeWithSuggestions(FormFixture &fixture, const QString &text)
{
    // The index is read at idle priority: on a busy machine it waits for every other thread.
    if (!fixture.showMainWindow() ||
        !QTest::qWaitFor([] { return Form1->History->suggestions().ready(); }, 120000))
        return false;
    if (!fixture.activateMainWindow())
        return false;
    Form1->ComboBox1->setFocus();
    QTest::keyClicks(QApplication::focusWidget(), text);
    return suggestionList() && suggestionList()->isVisible();
}

// "GO!" with the address while another copy holds db1.mdb longer than a statement waits: the page
// opens at once. whileHeld runs before the lock goes.
void goWhileAnotherCopyHolds(FormFixture &fixture, const QString &address,
                             const std::function<void()> &whileHeld = {})
{
    fixture.takePaneLog();
    OtherCopyLock other(fixture.folder.file(QStringLiteral("db1.mdb")));
    QVERIFY(other.held());
    type(address);
    QTest::mouseClick(Form1->BGo, Qt::LeftButton);
    QCOMPARE(fixture.takePaneLog(), FakePane::expectedOpen(QStringLiteral("Browser66"), address));
    if (whileHeld)
        whileHeld();
    QVERIFY(other.commit());
}

// Opens the drop-down and clicks its row n, as the mouse does.
void clickDropDownRow(int n)
{
    Form1->ComboBox1->showPopup();
    QAbstractItemView *view = Form1->ComboBox1->view();
    QVERIFY(QTest::qWaitFor([view] { return view->isVisible(); }));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                      view->visualRect(Form1->ComboBox1->model()->index(n, 0)).center());
}

void dropDownAndClose()
{
    Form1->ComboBox1->showPopup();
    Form1->ComboBox1->hidePopup();
}

} // namespace

class TestAddressBox : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void go_data();
    void go();
    void newAddressShowsAtNextDropDown();
    void dropDownKeepsTextAndStoreOrder();
    void pickOpensWithoutStoring();
    void pickOfEmptyEntryOpensNothing();
    void enterOpensNothing();
    void bookmarkThenGo();
    void failingStore();
    void goWhileAnotherCopyHoldsTheLock();
    void pipeWhereTheQueueBelongs();
    void rowsLongerThanAnAddressNeverHoldTheWindow();
    void manyRowsAnAddressLongNeverHoldTheWindow();
    void databaseLockedAtStartIsSaidOnce();
    void missingDatabaseAtStartup();
    void databaseThatIsNoRegularFile_data();
    void databaseThatIsNoRegularFile();
    void wheelOverUnfocusedBoxScrollsTheWindow();
    void typedTextStaysAsTyped_data();
    void typedTextStaysAsTyped();
    void suggestionsRankedMostRecentFirst();
    void pickedSuggestionOpensWithoutStoring();
    void suggestionsLieClearOfGo();
    void goWithSuggestionsShownTakesWhatWasTyped();
    void suggestionKeys_data();
    void suggestionKeys();
    void addressAddedElsewhereIsSuggested();
    void typingNeverWaitsForALockedDatabase();
    void textTypedBeforeTheHistoryIsReadGetsItsSuggestions();
    void suggestionsFollowTheFileInUse_data();
    void suggestionsFollowTheFileInUse();
    void pastedTextStaysOnOneLine_data();
    void pastedTextStaysOnOneLine();
};

void TestAddressBox::go_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("stored"); // rows after "GO!"
    QTest::addColumn<bool>("opened");
    QTest::addColumn<QString>("message"); // in the program's error box, if any

    const QStringList known{QStringLiteral("http://known/")};
    QTest::newRow("empty box") << QString() << known << false << QString();
    QTest::newRow("blanks only") << QStringLiteral("   ") << known << true << QString();
    QTest::newRow("blanks around")
        << QStringLiteral("  http://new/  ")
        << QStringList{known.first(), QStringLiteral("http://new/")} << true << QString();
    QTest::newRow("already stored") << known.first() << known << true << QString();
    QTest::newRow("apostrophe") << QStringLiteral("http://x/?q=it's")
                                << QStringList{known.first(), QStringLiteral("http://x/?q=it's")}
                                << true << QString();
    QTest::newRow("Cyrillic kept inside")
        << QStringLiteral("пример.рф/путь ")
        << QStringList{known.first(), QStringLiteral("пример.рф/путь")} << true << QString();
    // Refused before anything is stored, so that the list never offers it again.
    QTest::newRow("browser crash command")
        << QStringLiteral("chrome://inducebrowsercrashforrealz") << known << false
        << QStringLiteral("Служебный адрес движка страниц не открывается: "
                          "chrome://inducebrowsercrashforrealz");
    QTest::newRow("hang command, blanks around")
        << QStringLiteral("  chrome://uithreadhang ") << known << false
        << QStringLiteral("Служебный адрес движка страниц не открывается: chrome://uithreadhang");
    QTest::newRow("script") << QStringLiteral("javascript:alert(1)") << known << false
                            << QStringLiteral(
                                   "Адрес со сценарием не открывается: javascript:alert(1)");
}

void TestAddressBox::go()
{
    QFETCH(QString, typed);
    QFETCH(QStringList, stored);
    QFETCH(bool, opened);
    QFETCH(QString, message);
    FormFixture fixture(settings, QStringList{QStringLiteral("http://known/")});
    QVERIFY(fixture.showMainWindow());
    fixture.takePaneLog();
    type(typed);
    QTest::mouseClick(Form1->BGo, Qt::LeftButton);
    QCOMPARE(rows(), stored);
    QCOMPARE(fixture.takePaneLog(),
             opened ? FakePane::expectedOpen(QStringLiteral("Browser66"), typed) : QStringList());
    QCOMPARE(Form1->ComboBox1->currentText(), typed);
    QCOMPARE(UrlTyped, opened ? typed : QString());
    QCOMPARE(fixture.boxes.messages, message.isEmpty() ? QStringList() : QStringList{message});
    QCOMPARE(Form1->ComboBox1->count(), 0);
}

void TestAddressBox::newAddressShowsAtNextDropDown()
{
    FormFixture fixture(settings);
    QVERIFY(fixture.showMainWindow());
    type(QStringLiteral("http://first/"));
    QTest::mouseClick(Form1->BGo, Qt::LeftButton);
    QCOMPARE(listItems(), QStringList());
    dropDownAndClose();
    QCOMPARE(listItems(), QStringList{QStringLiteral("http://first/")});
    type(QStringLiteral("http://second/"));
    QTest::mouseClick(Form1->BGo, Qt::LeftButton);
    QCOMPARE(listItems(), QStringList{QStringLiteral("http://first/")});
    dropDownAndClose();
    QCOMPARE(listItems(),
             (QStringList{QStringLiteral("http://first/"), QStringLiteral("http://second/")}));
}

void TestAddressBox::dropDownKeepsTextAndStoreOrder()
{
    FormFixture fixture(settings, QStringList{QStringLiteral("zeta"), QStringLiteral("alpha"),
                                              QStringLiteral("zeta")});
    QVERIFY(fixture.folder.execSql(QStringLiteral("INSERT INTO a (Address) VALUES (NULL)")));
    QVERIFY(fixture.showMainWindow());
    type(QStringLiteral("half-typed"));
    Form1->ComboBox1->showPopup();
    QCOMPARE(listItems(), (QStringList{QStringLiteral("zeta"), QStringLiteral("alpha"),
                                       QStringLiteral("zeta"), QString()}));
    QCOMPARE(Form1->ComboBox1->currentText(), QStringLiteral("half-typed"));
    QVERIFY(Form1->ComboBox1->view()->isVisible());
    Form1->ComboBox1->hidePopup();
    QCOMPARE(fixture.takePaneLog().filter(QStringLiteral("navigate")), QStringList());
}

void TestAddressBox::pickOpensWithoutStoring()
{
    FormFixture fixture(settings,
                        QStringList{QStringLiteral("http://a/"), QStringLiteral("http://b/")});
    QVERIFY(fixture.showMainWindow());
    fixture.takePaneLog();
    clickDropDownRow(1);
    QCOMPARE(Form1->ComboBox1->currentText(), QStringLiteral("http://b/"));
    QCOMPARE(fixture.takePaneLog(),
             FakePane::expectedOpen(QStringLiteral("Browser66"), QStringLiteral("http://b/")));
    QCOMPARE(rows(), (QStringList{QStringLiteral("http://a/"), QStringLiteral("http://b/")}));
}

void TestAddressBox::pickOfEmptyEntryOpensNothing()
{
    FormFixture fixture(settings, QStringList{QStringLiteral("http://a/"), QString()});
    QVERIFY(fixture.showMainWindow());
    type(QStringLiteral("typed"));
    fixture.takePaneLog();
    clickDropDownRow(1);
    QCOMPARE(Form1->ComboBox1->currentText(), QString());
    QCOMPARE(fixture.takePaneLog(), QStringList());
}

void TestAddressBox::enterOpensNothing()
{
    FormFixture fixture(settings, QStringList{QStringLiteral("http://a/")});
    QVERIFY(fixture.showMainWindow());
    dropDownAndClose();
    Form1->ComboBox1->setFocus();
    for (const QString &text : {QStringLiteral("http://a/"), QStringLiteral("http://new/")}) {
        type(text);
        fixture.takePaneLog();
        QTest::keyClick(Form1->ComboBox1, Qt::Key_Return);
        QTest::keyClick(Form1->ComboBox1, Qt::Key_Enter);
        QCOMPARE(fixture.takePaneLog(), QStringList());
        QCOMPARE(listItems(), QStringList{QStringLiteral("http://a/")});
        QCOMPARE(Form1->ComboBox1->currentText(), text);
    }
    QCOMPARE(rows(), QStringList{QStringLiteral("http://a/")});
}

void TestAddressBox::bookmarkThenGo()
{
    FormFixture fixture(settings);
    QVERIFY(fixture.showMainWindow());
    QTest::mouseClick(Form1->Button1, Qt::LeftButton);
    fixture.takePaneLog();
    QTest::mouseClick(Form1->BGo, Qt::LeftButton);
    QCOMPARE(rows(), QStringList{QStringLiteral("http://one.example/")});
    QCOMPARE(fixture.takePaneLog(), FakePane::expectedOpen(QStringLiteral("Browser66"),
                                                           QStringLiteral("http://one.example/")));
}

void TestAddressBox::failingStore()
{
    FormFixture fixture(settings, QStringList{QStringLiteral("http://a/")});
    QVERIFY(fixture.showMainWindow());
    dropDownAndClose();
    QCOMPARE(listItems(), QStringList{QStringLiteral("http://a/")});
    QVERIFY(fixture.folder.write(QStringLiteral("db1.mdb"), QByteArray(2048, '\x5a')));
    fixture.takePaneLog();

    for (const QString &typed : {QStringLiteral("http://b/"), QString()}) {
        type(typed);
        QTest::mouseClick(Form1->BGo, Qt::LeftButton);
        QCOMPARE(fixture.boxes.messages.size(), 1);
        QVERIFY2(fixture.boxes.messages.takeFirst().contains(QStringLiteral("not a database")), "");
        QCOMPARE(fixture.takePaneLog(), QStringList());
    }
    dropDownAndClose();
    QCOMPARE(fixture.boxes.messages.size(), 1);
    fixture.boxes.messages.clear();
    QCOMPARE(listItems(), QStringList{QStringLiteral("http://a/")});

    QTest::mouseClick(Form1->Button1, Qt::LeftButton);
    QCOMPARE(fixture.takePaneLog().last(),
             QStringLiteral("Browser11.navigate(http://one.example/,2)"));
    QCOMPARE(fixture.boxes.messages, QStringList());
    QCOMPARE(fixture.folder.read(QStringLiteral("db1.mdb")), QByteArray(2048, '\x5a'));
}

// Another copy holds db1.mdb longer than a statement waits (a slow commit on a busy disk): the page
// opens at once, no box, and the address is written once the lock is free.
void TestAddressBox::goWhileAnotherCopyHoldsTheLock()
{
    FormFixture fixture(settings, QStringList{QStringLiteral("http://known/")});
    QVERIFY(fixture.showMainWindow());
    goWhileAnotherCopyHolds(fixture, QStringLiteral("http://while-locked/"), [&] {
        QCOMPARE(fixture.boxes.messages, QStringList());
        QVERIFY(!Form1->History->idle());
        // On disk before the page opened: closing now would not lose it.
        QCOMPARE(AddressQueueFile(fileQueuePath()).read(),
                 QStringList{QStringLiteral("http://while-locked/")});
    });
    if (QTest::currentTestFailed())
        return;
    QTRY_VERIFY_WITH_TIMEOUT(Form1->History->idle(), 120000);
    QCOMPARE(rows(), (QStringList{QStringLiteral("http://known/"),
                                  QStringLiteral("http://while-locked/")}));
    QCOMPARE(fixture.boxes.messages, QStringList());
}

// A pipe where the queue belongs (made by mistake, or to hang the program): the window opens and
// says so, and "GO!" still opens its page and stores the address.
void TestAddressBox::pipeWhereTheQueueBelongs()
{
    // Were the pipe opened as a file, opening it for writing from here lets the test end.
    std::promise<void> windowMade;
    std::atomic<bool> hung = false;
    QString pipe;
    std::thread unblock([&, made = windowMade.get_future()] {
        if (made.wait_for(std::chrono::seconds(60)) == std::future_status::ready)
            return;
        hung = true;
        ::close(::open(QFile::encodeName(pipe).constData(), O_WRONLY));
    });
    const auto join = qScopeGuard([&] {
        windowMade.set_value();
        unblock.join();
    });
    FormFixture fixture(settings, QStringList{}, {}, {}, [&](const WorkFolder &folder) {
        pipe = AddressQueueFile::besideDatabase(folder.file(QStringLiteral("db1.mdb")));
        return ::mkfifo(QFile::encodeName(pipe).constData(), 0600) == 0;
    });
    QVERIFY(!hung);
    QVERIFY(fixture.showMainWindow());
    QCOMPARE(fixture.boxes.messages.size(), 1);
    QVERIFY2(fixture.boxes.messages.first().contains(pipe),
             qPrintable(fixture.boxes.messages.first()));
    goWhileAnotherCopyHolds(fixture, QStringLiteral("http://while-locked/"));
    if (QTest::currentTestFailed())
        return;
    QTRY_VERIFY_WITH_TIMEOUT(Form1->History->idle(), 120000);
    QCOMPARE(rows(), QStringList{QStringLiteral("http://while-locked/")});
    // The address could not go to disk: said once.
    QCOMPARE(fixture.boxes.messages.size(), 2);
}

// Another program wrote a row of 50 MB into db1.mdb, before the start and while the program runs:
// typing, the suggestions and the drop-down show it cut, never lay it out whole, and hold only what
// they show.
void TestAddressBox::rowsLongerThanAnAddressNeverHoldTheWindow()
{
    std::optional<FormFixture> fixture;
    {
        const QString huge =
            QStringLiteral("http://hugerow.example/") + QString(50'000'000, QLatin1Char('y'));
        fixture.emplace(settings, QStringList{QStringLiteral("http://small.example/"), huge});
    }
    const qint64 residentBefore = residentMegabytes();
    EventLoopGaps gaps;
    QVERIFY(typeWithSuggestions(*fixture, QStringLiteral("hugerow")));
    QCOMPARE(suggestionList()->offered().size(), 1);
    QVERIFY(suggestionList()->offered().first().startsWith(
        QStringLiteral("http://hugerow.example/yyy")));
    QVERIFY(suggestionList()->offered().first().size() < 1024 * 1024);
    dropDownAndClose();
    QCOMPARE(listItems().size(), 2);
    QVERIFY(listItems().last().size() < 1024 * 1024);

    QVERIFY(fixture->folder.execSql(
        QStringLiteral("INSERT INTO a (Address) VALUES (?)"),
        {QStringLiteral("http://hugerow.example/later/") + QString(50'000'000, QLatin1Char('z'))}));
    // Typing again looks for others' rows.
    QTest::keyClick(Form1->ComboBox1->lineEdit(), Qt::Key_Backspace);
    QTest::keyClick(Form1->ComboBox1->lineEdit(), Qt::Key_W);
    QCOMPARE(suggestionList()->offered().size(), 2);
    QVERIFY(suggestionList()->offered().first().startsWith(
        QStringLiteral("http://hugerow.example/later/zzz")));
    QVERIFY(suggestionList()->offered().first().size() < 1024 * 1024);
    // Generous: laying out 50 MB of text took many seconds.
    QVERIFY2(gaps.longestMs() < 2000, qPrintable(QString::number(gaps.longestMs())));
    const qint64 grown = residentMegabytes() - residentBefore;
    QVERIFY2(grown < 300, qPrintable(QString::number(grown)));
}

// Another program adds 300 rows each as long as the longest address the program opens, while it
// runs: typing never waits on them, and they cost a bounded memory.
void TestAddressBox::manyRowsAnAddressLongNeverHoldTheWindow()
{
    FormFixture fixture(settings, QStringList{QStringLiteral("http://small.example/")});
    QVERIFY(typeWithSuggestions(fixture, QStringLiteral("small")));
    const qint64 residentBefore = residentMegabytes();
    QVERIFY(fixture.folder.execSql(
        QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < "
                       "300) INSERT INTO a (Address) SELECT 'http://manyrows' || i || '.example/' "
                       "|| substr(replace(hex(zeroblob(1048576)), '0', 'y'), 1, 2097152 - 24 - "
                       "length(i)) FROM n"),
        {}));
    EventLoopGaps gaps;
    Form1->ComboBox1->lineEdit()->clear();
    // Typing again looks for others' rows.
    QTest::keyClicks(Form1->ComboBox1->lineEdit(), QStringLiteral("manyro"));
    QTRY_COMPARE_WITH_TIMEOUT(
        Form1->History->suggestions().suggest(QStringLiteral("manyro")).size(),
        AddressIndex::defaultLimit, 120000);
    QTest::keyClick(Form1->ComboBox1->lineEdit(), Qt::Key_W);
    QVERIFY(suggestionList() && suggestionList()->isVisible());
    QCOMPARE(suggestionList()->offered().size(), AddressIndex::defaultLimit);
    // Generous: reading and ranking the rows whole took seconds.
    QVERIFY2(gaps.longestMs() < 2000, qPrintable(QString::number(gaps.longestMs())));
    const qint64 grown = residentMegabytes() - residentBefore;
    QVERIFY2(grown < 300, qPrintable(QString::number(grown)));
}

// Another copy holds db1.mdb as the program starts: one box says so, and "GO!" keeps the address
// for later as whenever it is held.
void TestAddressBox::databaseLockedAtStartIsSaidOnce()
{
    std::optional<OtherCopyLock> other;
    FormFixture fixture(settings, QStringList{QStringLiteral("http://known.example/")}, {}, {},
                        [&](const WorkFolder &folder) {
                            other.emplace(folder.file(QStringLiteral("db1.mdb")));
                            return other->held();
                        });
    QVERIFY(fixture.showMainWindow());
    QVERIFY2(fixture.boxes.messages.size() == 1,
             qPrintable(fixture.boxes.messages.join(QLatin1Char('\n'))));
    other.reset();
    Form1->ComboBox1->lineEdit()->setText(QStringLiteral("http://after.example/"));
    QTest::mouseClick(Form1->BGo, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(Form1->History->idle(), 60000);
    QCOMPARE(rows(), (QStringList{QStringLiteral("http://known.example/"),
                                  QStringLiteral("http://after.example/")}));
    QCOMPARE(fixture.boxes.messages.size(), 1);
}

void TestAddressBox::missingDatabaseAtStartup()
{
    FormFixture fixture(settings, std::nullopt);
    QCOMPARE(fixture.boxes.messages.size(), 2);
    fixture.boxes.messages.clear();
    QVERIFY(fixture.showMainWindow());
    QVERIFY(Form1->isVisible());
    QVERIFY(!QFile::exists(fixture.folder.file(QStringLiteral("db1.mdb"))));

    type(QStringLiteral("http://later/"));
    QTest::mouseClick(Form1->BGo, Qt::LeftButton);
    QCOMPARE(fixture.boxes.messages.size(), 1);
    QVERIFY(!QFile::exists(fixture.folder.file(QStringLiteral("db1.mdb"))));

    QVERIFY(fixture.folder.createDatabase());
    fixture.takePaneLog();
    QTest::mouseClick(Form1->BGo, Qt::LeftButton);
    QCOMPARE(fixture.boxes.messages.size(), 1);
    QCOMPARE(rows(), QStringList{QStringLiteral("http://later/")});
    QCOMPARE(fixture.takePaneLog(),
             FakePane::expectedOpen(QStringLiteral("Browser66"), QStringLiteral("http://later/")));
}

void TestAddressBox::databaseThatIsNoRegularFile_data()
{
    QTest::addColumn<bool>("pipe"); // a named pipe; otherwise a folder
    QTest::newRow("named pipe") << true;
    QTest::newRow("folder") << false;
}

// Opening a named pipe blocks until someone writes to it: the window would never come.
void TestAddressBox::databaseThatIsNoRegularFile()
{
    QFETCH(bool, pipe);
    const auto inPlaceOfTheFile = [pipe](const WorkFolder &folder) {
        const QString path = folder.file(QStringLiteral("db1.mdb"));
        return pipe ? ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0 : QDir().mkdir(path);
    };
    FormFixture fixture(settings, std::nullopt, {}, {}, inPlaceOfTheFile);
    QCOMPARE(fixture.boxes.messages.size(), 2);
    for (const QString &message : std::as_const(fixture.boxes.messages))
        QVERIFY2(message.contains(QStringLiteral("file is not a database")), qPrintable(message));
    fixture.boxes.messages.clear();
    QVERIFY(fixture.showMainWindow());
    fixture.takePaneLog();

    type(QStringLiteral("http://x/"));
    QTest::mouseClick(Form1->BGo, Qt::LeftButton);
    QCOMPARE(fixture.boxes.messages.size(), 1);
    QCOMPARE(fixture.takePaneLog(), QStringList());
    QTest::mouseClick(Form1->Button1, Qt::LeftButton);
    QCOMPARE(fixture.takePaneLog().last(),
             QStringLiteral("Browser11.navigate(http://one.example/,2)"));
}

// Turned while the pointer passes over the box, the wheel must not step through the history and
// open entries; it scrolls the window as it does over the rest of the form.
void TestAddressBox::wheelOverUnfocusedBoxScrollsTheWindow()
{
    FormFixture fixture(settings,
                        QStringList{QStringLiteral("http://a/"), QStringLiteral("http://b/")});
    Form1->setWindowState(Qt::WindowNoState);
    Form1->resize(900, 400);
    QVERIFY(fixture.showMainWindow());
    dropDownAndClose();
    QCOMPARE(Form1->ComboBox1->count(), 2);
    QTRY_VERIFY(!QApplication::activePopupWidget());
    fixture.takePaneLog();
    const QString text = Form1->ComboBox1->currentText();
    QScrollBar *bar = Form1->scrollArea()->verticalScrollBar();
    const int before = bar->value();
    QVERIFY(before < bar->maximum());

    QCOMPARE(wheelDown(Form1->ComboBox1), static_cast<QWidget *>(Form1->scrollArea()->viewport()));
    QVERIFY(bar->value() > before);
    QCOMPARE(Form1->ComboBox1->currentText(), text);
    QCOMPARE(fixture.takePaneLog(), QStringList());
}

void TestAddressBox::typedTextStaysAsTyped_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("key"); // pressed after typing
    QTest::newRow("beginning of a remembered address")
        << QStringLiteral("http://exa") << int(Qt::Key_unknown);
    QTest::newRow("beginning, then Tab") << QStringLiteral("http://exa") << int(Qt::Key_Tab);
    QTest::newRow("other letter case, then Tab")
        << QStringLiteral("HTTP://EXAMPLE.ORG/PAGE") << int(Qt::Key_Tab);
    QTest::newRow("a remembered address, then Tab")
        << QStringLiteral("http://example.org/page") << int(Qt::Key_Tab);
}

// After the list has been dropped down once, typing is neither completed nor respelt, leaving the
// box opens nothing, and "GO!" takes exactly what was typed.
void TestAddressBox::typedTextStaysAsTyped()
{
    QFETCH(QString, typed);
    QFETCH(int, key);
    FormFixture fixture(settings, QStringList{QStringLiteral("http://example.org/page")});
    QVERIFY(fixture.showMainWindow());
    QVERIFY(fixture.activateMainWindow());
    dropDownAndClose();
    Form1->ComboBox1->setFocus();
    Form1->ComboBox1->lineEdit()->clear();
    fixture.takePaneLog();
    QTest::keyClicks(Form1->ComboBox1->lineEdit(), typed);
    if (key != Qt::Key_unknown)
        QTest::keyClick(Form1->ComboBox1->lineEdit(), Qt::Key(key));
    if (suggestionList())
        suggestionList()->hide();
    QCOMPARE(Form1->ComboBox1->currentText(), typed);
    QCOMPARE(fixture.takePaneLog(), QStringList());

    QTest::mouseClick(Form1->BGo, Qt::LeftButton);
    QCOMPARE(fixture.takePaneLog().last(), QStringLiteral("Browser66.navigate(%1,2)").arg(typed));
    QVERIFY(rows().contains(typed));
}

void TestAddressBox::suggestionsRankedMostRecentFirst()
{
    FormFixture fixture(settings, QStringList{QStringLiteral("http://one.example/news"),
                                              QStringLiteral("http://newsroom.example/"),
                                              QStringLiteral("http://two.example/"),
                                              QStringLiteral("http://three.example/NEWS"),
                                              QStringLiteral("http://goodnews.example/")});
    QVERIFY(typeWithSuggestions(fixture, QStringLiteral("news")));
    QCOMPARE(suggestionList()->offered(),
             (QStringList{QStringLiteral("http://newsroom.example/"),
                          QStringLiteral("http://three.example/NEWS"),
                          QStringLiteral("http://one.example/news"),
                          QStringLiteral("http://goodnews.example/")}));
    QCOMPARE(Form1->ComboBox1->currentText(), QStringLiteral("news"));
    // Each key asks afresh: a text nothing holds closes the list.
    QTest::keyClicks(Form1->ComboBox1->lineEdit(), QStringLiteral("zzz"));
    QVERIFY(!suggestionList()->isVisible());
}

void TestAddressBox::pickedSuggestionOpensWithoutStoring()
{
    FormFixture fixture(settings, QStringList{QStringLiteral("http://one.example/news"),
                                              QStringLiteral("http://two.example/")});
    QVERIFY(typeWithSuggestions(fixture, QStringLiteral("two")));
    fixture.takePaneLog();
    const QRect first = suggestionList()->visualRect(suggestionList()->model()->index(0, 0));
    QTest::mouseClick(suggestionList()->viewport(), Qt::LeftButton, {}, first.center());
    QCOMPARE(Form1->ComboBox1->currentText(), QStringLiteral("http://two.example/"));
    QCOMPARE(fixture.takePaneLog(), FakePane::expectedOpen(QStringLiteral("Browser66"),
                                                           QStringLiteral("http://two.example/")));
    QCOMPARE(rows(), (QStringList{QStringLiteral("http://one.example/news"),
                                  QStringLiteral("http://two.example/")}));
    QVERIFY(!suggestionList()->isVisible());
}

// The list opens above the box, over the panes, never over "GO!" or the other buttons.
void TestAddressBox::suggestionsLieClearOfGo()
{
    QStringList many;
    for (int i = 0; i < 30; ++i)
        many << QStringLiteral("http://example.org/%1").arg(i);
    FormFixture fixture(settings, many);
    QVERIFY(typeWithSuggestions(fixture, QStringLiteral("example")));
    QCOMPARE(suggestionList()->offered().size(), AddressIndex::defaultLimit);
    const QRect list = suggestionList()->geometry();
    QVERIFY(list.bottom() < Form1->ComboBox1->geometry().top());
    for (QWidget *control : std::initializer_list<QWidget *>{
             Form1->BGo, Form1->BSearch, Form1->Button1, Form1->Button5, Form1->B5})
        QVERIFY2(!list.intersects(control->geometry()), qPrintable(control->objectName()));
}

void TestAddressBox::goWithSuggestionsShownTakesWhatWasTyped()
{
    FormFixture fixture(settings, QStringList{QStringLiteral("http://example.org/a"),
                                              QStringLiteral("http://example.org/b")});
    QVERIFY(typeWithSuggestions(fixture, QStringLiteral("example.org")));
    fixture.takePaneLog();
    QTest::mouseClick(Form1->BGo, Qt::LeftButton);
    QCOMPARE(fixture.takePaneLog(),
             FakePane::expectedOpen(QStringLiteral("Browser66"), QStringLiteral("example.org")));
    QCOMPARE(rows().last(), QStringLiteral("example.org"));
    // What "GO!" stored is offered at once.
    Form1->ComboBox1->setFocus();
    Form1->ComboBox1->lineEdit()->clear();
    QTest::keyClicks(Form1->ComboBox1->lineEdit(), QStringLiteral("exa"));
    QCOMPARE(suggestionList()->offered().value(0), QStringLiteral("example.org"));
}

void TestAddressBox::suggestionKeys_data()
{
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<QString>("opened"); // empty: nothing opens
    QTest::addColumn<bool>("listShown"); // after the keys
    const QString newest = QStringLiteral("http://news.example/3");
    const QString oldest = QStringLiteral("http://news.example/1");
    QTest::newRow("Down, Return: the first")
        << QList<int>{Qt::Key_Down, Qt::Key_Return} << newest << false;
    QTest::newRow("Down twice, Enter: the second")
        << QList<int>{Qt::Key_Down, Qt::Key_Down, Qt::Key_Enter}
        << QStringLiteral("http://news.example/2") << false;
    QTest::newRow("Up from none: the last")
        << QList<int>{Qt::Key_Up, Qt::Key_Return} << oldest << false;
    QTest::newRow("Down past the end stays on the last")
        << QList<int>{Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Return}
        << oldest << false;
    QTest::newRow("Return with none highlighted")
        << QList<int>{Qt::Key_Return} << QString() << true;
    QTest::newRow("Escape closes and keeps the text")
        << QList<int>{Qt::Key_Down, Qt::Key_Escape, Qt::Key_Return} << QString() << false;
}

void TestAddressBox::suggestionKeys()
{
    QFETCH(QList<int>, keys);
    QFETCH(QString, opened);
    QFETCH(bool, listShown);
    FormFixture fixture(settings, QStringList{QStringLiteral("http://news.example/1"),
                                              QStringLiteral("http://news.example/2"),
                                              QStringLiteral("http://news.example/3")});
    QVERIFY(typeWithSuggestions(fixture, QStringLiteral("news")));
    fixture.takePaneLog();
    // Sent where the window system sends them: to the widget with the keyboard focus.
    QCOMPARE(QApplication::focusWidget(), Form1->ComboBox1);
    for (int key : keys)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
    QCOMPARE(fixture.takePaneLog(),
             opened.isEmpty() ? QStringList()
                              : FakePane::expectedOpen(QStringLiteral("Browser66"), opened));
    QCOMPARE(Form1->ComboBox1->currentText(), opened.isEmpty() ? QStringLiteral("news") : opened);
    QCOMPARE(suggestionList()->isVisible(), listShown);
    QCOMPARE(rows().size(), 3);
}

// Another running copy stores an address: typing here offers it without a restart.
void TestAddressBox::addressAddedElsewhereIsSuggested()
{
    FormFixture fixture(settings, QStringList{QStringLiteral("http://old.example/")});
    QVERIFY(typeWithSuggestions(fixture, QStringLiteral("old")));
    {
        AddressStoreComponents elsewhere;
        AddAddress(elsewhere.ADOQ1, QStringLiteral("http://older.example/"));
    }
    QTest::keyClick(Form1->ComboBox1->lineEdit(), Qt::Key_Backspace);
    QCOMPARE(suggestionList()->offered(), (QStringList{QStringLiteral("http://older.example/"),
                                                       QStringLiteral("http://old.example/")}));
}

// Each key looked for others' rows on the window's thread and waited out the lock: ten keys froze
// the window for most of a minute. A busy database offers what the suggestions already hold.
void TestAddressBox::typingNeverWaitsForALockedDatabase()
{
    FormFixture fixture(settings, QStringList{QStringLiteral("http://old.example/")});
    QVERIFY(typeWithSuggestions(fixture, QStringLiteral("o")));
    OtherCopyLock other(fixture.folder.file(QStringLiteral("db1.mdb")));
    QVERIFY(other.held());
    QElapsedTimer typing;
    typing.start();
    QTest::keyClicks(Form1->ComboBox1->lineEdit(), QStringLiteral("ld.exa"));
    // Far less than one wait for the lock would take.
    QVERIFY2(typing.elapsed() < AdoConnection::busyTimeoutMs,
             qPrintable(QStringLiteral("%1 ms").arg(typing.elapsed())));
    QCOMPARE(suggestionList()->offered(), QStringList{QStringLiteral("http://old.example/")});
}

// The history is read in the background; the user who types meanwhile should not have to type
// another key to see what it holds.
void TestAddressBox::textTypedBeforeTheHistoryIsReadGetsItsSuggestions()
{
    FormFixture fixture(settings, QStringList{QStringLiteral("http://old.example/")});
    // Holding the table until the text is typed keeps the history unread until then.
    OtherCopyLock other(fixture.folder.file(QStringLiteral("db1.mdb")));
    QVERIFY(other.held());
    QVERIFY(fixture.showMainWindow());
    QVERIFY(fixture.activateMainWindow());
    Form1->ComboBox1->setFocus();
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("ol"));
    QVERIFY(!Form1->History->suggestions().ready());
    QVERIFY(!suggestionList() || suggestionList()->offered().isEmpty());
    QVERIFY(other.rollback());
    QTRY_COMPARE_WITH_TIMEOUT(suggestionList() ? suggestionList()->offered() : QStringList(),
                              QStringList{QStringLiteral("http://old.example/")}, 30000);
    QVERIFY(suggestionList()->isVisible());
    QCOMPARE(Form1->ComboBox1->currentText(), QStringLiteral("ol"));
}

void TestAddressBox::suggestionsFollowTheFileInUse_data()
{
    QTest::addColumn<bool>("replaced"); // by another file; otherwise its rows are deleted
    QTest::newRow("a backup put back") << true;
    QTest::newRow("all rows deleted") << false;
}

// Another process replaces db1.mdb (mv of a backup) or empties it: the suggestions follow the file
// "GO!" writes into, once it has been indexed afresh.
void TestAddressBox::suggestionsFollowTheFileInUse()
{
    QFETCH(bool, replaced);
    FormFixture fixture(settings, QStringList{QStringLiteral("http://old.example/")});
    QVERIFY(typeWithSuggestions(fixture, QStringLiteral("http")));
    if (replaced) {
        // Another file now stands at db1.mdb, as after a mv.
        QVERIFY(QFile::rename(fixture.folder.file(QStringLiteral("db1.mdb")),
                              fixture.folder.file(QStringLiteral("old.mdb"))));
        QVERIFY(fixture.folder.createDatabase({QStringLiteral("http://new.example/")}));
    } else {
        QVERIFY(fixture.folder.execSql(QStringLiteral("DELETE FROM a")));
    }
    const QStringList expected =
        replaced ? QStringList{QStringLiteral("http://new.example/")} : QStringList();
    // Each key looks again; the new index comes from a thread of its own.
    const auto offeredNow = [] {
        QTest::keyClick(Form1->ComboBox1->lineEdit(), Qt::Key_Backspace);
        QTest::keyClick(Form1->ComboBox1->lineEdit(), Qt::Key_P);
        return suggestionList()->isVisible() ? suggestionList()->offered() : QStringList();
    };
    QTRY_COMPARE_WITH_TIMEOUT(offeredNow(), expected, 60000);
}

void TestAddressBox::pastedTextStaysOnOneLine_data()
{
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("kept");
    QTest::newRow("link wrapped in a mail")
        << QStringLiteral("http://example.org/a/very/long/\n   path?x=1")
        << QStringLiteral("http://example.org/a/very/long/path?x=1");
    QTest::newRow("Windows line end at the end")
        << QStringLiteral("http://example.org/\r\n") << QStringLiteral("http://example.org/");
    QTest::newRow("two lines from a terminal")
        << QStringLiteral("example.org\nexample.net") << QStringLiteral("example.orgexample.net");
    QTest::newRow("tabs") << QStringLiteral("\texample.org/a\tb")
                          << QStringLiteral("example.org/ab");
    QTest::newRow("blanks inside kept")
        << QStringLiteral("погода москва") << QStringLiteral("погода москва");
}

// However it comes in, no line break reaches the box's text, a stored row or a request.
void TestAddressBox::pastedTextStaysOnOneLine()
{
    QFETCH(QString, pasted);
    QFETCH(QString, kept);
    FormFixture fixture(settings);
    QVERIFY(fixture.showMainWindow());
    QVERIFY(fixture.activateMainWindow());
    Form1->ComboBox1->setFocus();
    QGuiApplication::clipboard()->setText(pasted);
    QTest::keyClick(Form1->ComboBox1->lineEdit(), Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(Form1->ComboBox1->currentText(), kept);
    fixture.takePaneLog();
    QTest::mouseClick(Form1->BGo, Qt::LeftButton);
    QCOMPARE(rows(), QStringList{kept.trimmed()});
    QCOMPARE(fixture.takePaneLog().last(), QStringLiteral("Browser66.navigate(%1,2)").arg(kept));
    // Set by the program, the text keeps to one line too.
    Form1->ComboBox1->setEditText(pasted);
    QCOMPARE(Form1->ComboBox1->currentText(), kept);
}

QTEST_MAIN(TestAddressBox)
#include "tst_addressbox.moc"
