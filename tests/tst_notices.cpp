#include "addressbox/dropdowncombobox.h"
#include "addresshistory/addresshistory.h"
#include "addresshistory/refusaltally.h"
#include "history/addressqueuefile.h"
#include "history/addresssuggester.h"
#include "history/pendingaddresses.h"
#include "platform/exceptionbox.h"
#include "server/serversetting.h"
#include "tests/guisupport/boxwatch.h"
#include "tests/guisupport/formfixture.h"
#include "tests/support/deskdatabase.h"
#include "tests/support/postgresserver.h"
#include "tests/support/serversession.h"
#include "tests/support/serversettings.h"
#include "ui/unit1.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <memory>

// What comes by itself while the window is in use (addresses a server refuses, a server's fault)
// is said without nesting event loops, once for many, and without taking the keyboard.

namespace {

constexpr int serverWaitMs = 120000; // generous: a loaded machine, a server starting

void go(const QString &address)
{
    Form1->ComboBox1->lineEdit()->clear();
    Form1->ComboBox1->lineEdit()->insert(address);
    QTest::mouseClick(Form1->BGo, Qt::LeftButton);
}

// Whether a box stands, and its words hold the text.
bool boxSays(const QString &text)
{
    const QList<QMessageBox *> boxes = BoxWatch::standing();
    return !boxes.isEmpty() && boxes.first()->text().contains(text);
}

QString cyrillicAddress(int number)
{
    return QStringLiteral("http://пример.example/страница-%1").arg(number);
}

// Types into whatever window has the keyboard, as a person's keys reach it, one key a moment,
// driven by a timer so that it goes on inside any event loop a box may run. Types a few more keys
// once a box has shown, then stops; a modal box left standing then is answered, so that the test
// goes on.
class Typist : public QObject
{
public:
    explicit Typist(QString text) : m_text(std::move(text))
    {
        connect(&m_tick, &QTimer::timeout, this, &Typist::typeOne);
        m_tick.start(15);
    }
    bool done() const { return !m_tick.isActive(); }
    QString typed;
    bool modalLeft = false;

private:
    void typeOne()
    {
        if (!BoxWatch::standing().isEmpty())
            ++m_afterBox;
        if (m_afterBox > keysAfterBox || typed.size() == m_text.size()) {
            m_tick.stop();
            for (QMessageBox *box : BoxWatch::standing()) {
                if (box->isModal()) {
                    modalLeft = true;
                    box->done(QMessageBox::Ok);
                }
            }
            return;
        }
        const QChar key = m_text.at(typed.size());
        typed.append(key);
        if (QWindow *keyboard = QGuiApplication::focusWindow())
            QTest::keyClick(keyboard, key.toLatin1());
    }

    static constexpr int keysAfterBox = 12;
    const QString m_text;
    QTimer m_tick;
    int m_afterBox = 0;
};

} // namespace

class TestNotices : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    // Whatever a test leaves waiting would reach the next test's server, and be told by every
    // later test's desk as waiting for another server.
    void init() { removeServerQueues(); }
    void cleanup() { removeServerQueues(); }
    void refusalsAreToldAsOne_data();
    void refusalsAreToldAsOne();
    void aDamagedQueueOpensNoBoxInsideAnother();
    void addressesRefusedTogetherAreSaidInOneBox();
    void aFaultWhileTypingLeavesTheKeyboardWhereItWas_data();
    void aFaultWhileTypingLeavesTheKeyboardWhereItWas();
    void cleanupTestCase() { m_server.reset(); }

private:
    static void removeServerQueues()
    {
        QDir(QFileInfo(AddressQueueFile::forServer()).absolutePath()).removeRecursively();
    }
    // A database with the address table and the desk role's rights, in the given encoding; the
    // desk's connection string.
    QString deskDatabase(const QString &encoding = QStringLiteral("UTF8"));

    std::unique_ptr<PostgresServer> m_server;
    int m_databases = 0;
    QString m_lastDatabase;
};

void TestNotices::initTestCase()
{
    m_server = std::make_unique<PostgresServer>();
    QVERIFY2(m_server->problem().isEmpty(), qPrintable(m_server->problem()));
}

QString TestNotices::deskDatabase(const QString &encoding)
{
    m_lastDatabase = QStringLiteral("notices%1").arg(++m_databases);
    return ::deskDatabase(*m_server, m_lastDatabase, encoding);
}

void TestNotices::refusalsAreToldAsOne_data()
{
    QTest::addColumn<QStringList>("reasons"); // one address refused for each, a.example/0 on
    QTest::addColumn<QString>("told");
    QTest::newRow("one") << QStringList{QStringLiteral("no room")}
                         << QStringLiteral("Адрес http://a.example/0 не запомнен: no room");
    QTest::newRow("many, one reason")
        << QStringList(5, QStringLiteral("no room."))
        << QStringLiteral("Не запомнено адресов: 5, среди них http://a.example/0, "
                          "http://a.example/1, http://a.example/2. Причина: no room");
    QTest::newRow("many reasons")
        << QStringList{QStringLiteral("r1."), QStringLiteral("r2"), QStringLiteral("r1."),
                       QStringLiteral("r3"), QStringLiteral("r4")}
        << QStringLiteral("Не запомнено адресов: 5, среди них http://a.example/0, "
                          "http://a.example/1, http://a.example/2. Причина: r1. Другие причины: "
                          "r2; r3 и другие");
}

void TestNotices::refusalsAreToldAsOne()
{
    QFETCH(QStringList, reasons);
    QFETCH(QString, told);
    RefusalTally tally;
    for (int i = 0; i < reasons.size(); ++i)
        tally.add(QStringLiteral("http://a.example/%1").arg(i), reasons[i]);
    QCOMPARE(tally.message(), told);
    tally.clear();
    QVERIFY(tally.isEmpty());
}

// A damaged queue (bytes no address holds) refuses as many addresses as it has lines. Before, each
// refusal opened a modal box inside the one before, and the stack ran out.
void TestNotices::aDamagedQueueOpensNoBoxInsideAnother()
{
    constexpr int lines = 30000;
    QStringList damaged;
    for (int i = 0; i < lines; ++i)
        damaged.append(QStringLiteral("http://damaged.example/%1").arg(i) + QChar(0) +
                       QStringLiteral("x"));
    QVERIFY(QDir().mkpath(QFileInfo(AddressQueueFile::forServer()).absolutePath()));
    QVERIFY(AddressQueueFile(AddressQueueFile::forServer()).append(damaged));
    FormFixture fixture(settingsNaming(deskDatabase()), std::nullopt);
    setExceptionPresenter({}); // the real boxes
    BoxWatch watch;
    QVERIFY(fixture.showMainWindow());
    QTRY_VERIFY_WITH_TIMEOUT(Form1->History->idle(), 10 * serverWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(boxSays(QString::number(lines)), serverWaitMs);
    QCOMPARE(watch.modal, 0);
    QCOMPARE(watch.mostAtOnce, 1);
    QVERIFY2(watch.deepestStackBytes < 256 * 1024,
             qPrintable(QString::number(watch.deepestStackBytes)));
    const QString said = BoxWatch::standing().first()->text();
    QVERIFY2(said.contains(QLatin1String("http://damaged.example/0")), qPrintable(said));
    QVERIFY2(said.size() < 2000, qPrintable(said));
    // The window is still the user's: a page opens, its address is stored, and it closes.
    fixture.takePaneLog();
    go(QStringLiteral("http://after.example/"));
    QCOMPARE(fixture.takePaneLog(),
             FakePane::expectedOpen(QStringLiteral("Browser66"),
                                    QStringLiteral("http://after.example/")));
    QTRY_VERIFY_WITH_TIMEOUT(Form1->History->idle(), serverWaitMs);
    QCOMPARE(ServerSession(m_server->socketConnection(m_lastDatabase)).addresses(),
             QStringList{QStringLiteral("http://after.example/")});
    QVERIFY(Form1->close());
    QVERIFY(!Form1->isVisible());
}

// A database whose encoding holds no Cyrillic refuses every such address: one box tells how many,
// why, and names a few; once answered, the next refusal is told afresh.
void TestNotices::addressesRefusedTogetherAreSaidInOneBox()
{
    constexpr int many = 200;
    FormFixture fixture(settingsNaming(deskDatabase(QStringLiteral("LATIN1"))), std::nullopt);
    setExceptionPresenter({});
    BoxWatch watch;
    QVERIFY(fixture.showMainWindow());
    for (int i = 0; i < many; ++i) {
        go(cyrillicAddress(i));
        QCoreApplication::processEvents(); // refusals arrive while the user goes on
    }
    QTRY_VERIFY_WITH_TIMEOUT(Form1->History->idle(), serverWaitMs);
    QCOMPARE(watch.modal, 0);
    QTRY_VERIFY_WITH_TIMEOUT(boxSays(QString::number(many)), serverWaitMs);
    QCOMPARE(watch.shown, 1);
    QMessageBox *box = BoxWatch::standing().first();
    const QString said = box->text();
    QVERIFY2(said.contains(cyrillicAddress(0)), qPrintable(said));
    QVERIFY2(said.contains(QLatin1String("LATIN1")), qPrintable(said)); // the server's reason
    // The program's own error box: stop icon, OK, its title.
    QCOMPARE(box->icon(), QMessageBox::Critical);
    QCOMPARE(box->buttons().size(), 1);
    QCOMPARE(box->standardButton(box->buttons().first()), QMessageBox::Ok);
    QCOMPARE(box->windowTitle(), QStringLiteral("tst_notices"));
    QCOMPARE(ServerSession(m_server->socketConnection(m_lastDatabase)).addresses(), QStringList());
    QTest::mouseClick(box->buttons().first(), Qt::LeftButton);
    QTRY_VERIFY(BoxWatch::standing().isEmpty());
    go(cyrillicAddress(many));
    QTRY_VERIFY_WITH_TIMEOUT(!BoxWatch::standing().isEmpty(), serverWaitMs);
    const QString next = BoxWatch::standing().first()->text();
    QVERIFY2(next.contains(cyrillicAddress(many)) && !next.contains(QString::number(many + 1)),
             qPrintable(next));
    QCOMPARE(watch.shown, 2);
}

void TestNotices::aFaultWhileTypingLeavesTheKeyboardWhereItWas_data()
{
    QTest::addColumn<QString>("fault");
    // Refused by the database's encoding within a moment; a read-only server said after seconds.
    QTest::newRow("refusal") << QStringLiteral("refusal");
    QTest::newRow("read-only server") << QStringLiteral("read-only");
}

// Keys typed while a fault comes stay in the address box: the box that says it takes none of them
// (a space or Return would have answered it unread).
void TestNotices::aFaultWhileTypingLeavesTheKeyboardWhereItWas()
{
    QFETCH(QString, fault);
    const bool refusal = fault == QLatin1String("refusal");
    const QString server =
        deskDatabase(refusal ? QStringLiteral("LATIN1") : QStringLiteral("UTF8"));
    if (!refusal)
        QCOMPARE(m_server->run(QStringLiteral("postgres"),
                               QStringLiteral("ALTER DATABASE %1 SET "
                                              "default_transaction_read_only = on")
                                   .arg(m_lastDatabase)),
                 QString());
    FormFixture fixture(settingsNaming(server), std::nullopt);
    setExceptionPresenter({});
    BoxWatch watch(false); // the typist's keys go to a box that takes them
    QVERIFY(fixture.showMainWindow());
    QVERIFY(fixture.activateMainWindow());
    go(refusal ? cyrillicAddress(1) : QStringLiteral("http://first.example/"));
    // Back in the address box, as the user clicks into it to type the next address.
    Form1->ComboBox1->lineEdit()->clear();
    QTest::mouseClick(Form1->ComboBox1->lineEdit(), Qt::LeftButton);
    QTRY_COMPARE(QApplication::focusWidget(), Form1->ComboBox1);
    QString text = QStringLiteral("http://next.example/");
    while (text.size() < 4000)
        text += QStringLiteral("abcdefghij");
    Typist typist(text);
    QTRY_VERIFY_WITH_TIMEOUT(typist.done(), serverWaitMs);
    QVERIFY2(watch.shown > 0, "no box came while typing");
    QCOMPARE(Form1->ComboBox1->lineEdit()->text(), typist.typed);
    QCOMPARE(QApplication::focusWidget(), Form1->ComboBox1);
    QCOMPARE(QApplication::activeWindow(), Form1);
    QVERIFY(!typist.modalLeft);
    QCOMPARE(watch.modal, 0);
    QCOMPARE(BoxWatch::standing().size(), 1); // standing, unanswered
}

QTEST_MAIN(TestNotices)
#include "tst_notices.moc"
