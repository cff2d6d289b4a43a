// Connections ahead of the click, on the real engine: sites of the tests' own count the connections
// they accept and the requests they get. Qt WebEngine 6.8 acts on the program's hints; 6.4 drops
// them, and there nothing may change.
#include "addressbox/dropdowncombobox.h"
#include "addresshistory/addresshistory.h"
#include "browser/enginewarmup.h"
#include "history/addresssuggester.h"
#include "tests/enginesupport/childprocesses.h"
#include "tests/enginesupport/localhttpserver.h"
#include "tests/enginesupport/panereading.h"
#include "tests/enginesupport/realpanes.h"
#include "tests/guisupport/formfixture.h"
#include "tests/support/tcpproxy.h"
#include "ui/connectionsahead.h"
#include "ui/unit1.h"

#include <QApplication>
#include <QEnterEvent>
#include <QPushButton>
#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineProfile>

#include <array>
#include <memory>

namespace {

constexpr bool engineConnectsAhead = QT_VERSION >= QT_VERSION_CHECK(6, 8, 0);
constexpr int siteCount = 7; // five bookmarks, the search page, a typed address

// Seven sites, each a server of its own: bookmarks 1 to 5, the search page, a remembered address.
struct Sites
{
    Sites()
    {
        for (auto &site : all) {
            site = std::make_unique<LocalHttpServer>();
            site->setPage(QStringLiteral("/"), htmlPage(QStringLiteral("Site")));
        }
    }

    QString address(int n) const { return all[n]->url(QStringLiteral("/")).toString(); }
    // The five bookmarks' addresses.
    QStringList bookmarks() const
    {
        QStringList addresses;
        for (int n = 0; n < 5; ++n)
            addresses.append(address(n));
        return addresses;
    }
    LocalHttpServer &site(int n) { return *all[n]; }
    LocalHttpServer &typed() { return *all[6]; }

    int requests() const
    {
        int count = 0;
        for (const auto &site : all)
            count += int(site->requests().size());
        return count;
    }

    int connections() const
    {
        int count = 0;
        for (const auto &site : all)
            count += site->connectionCount();
        return count;
    }

    std::array<std::unique_ptr<LocalHttpServer>, siteCount> all;
};

QByteArray settingsFor(const QStringList &bookmarks, const QString &search,
                       const QByteArray &extra = {})
{
    QByteArray text = "[Today]\n";
    for (int n = 0; n < bookmarks.size(); ++n)
        text += QStringLiteral("B%1=%2\n").arg(n + 1).arg(bookmarks[n]).toUtf8();
    return text + "[Search]\nA=" + search.toUtf8() + "\n" + extra;
}

// The engine readied as the program readies it, hints and all; true once its spare renderer runs.
bool startWithEngine(FormFixture &fixture)
{
    warmUpEngineAfterFirstPaint(Form1, [] { Form1->Ahead->engineReady(); });
    return fixture.showMainWindow() &&
           QTest::qWaitFor([] { return rendererProcessIds().size() == 1; }, 20000);
}

// The pointer comes onto the button and rests there.
void restOn(QPushButton *button)
{
    const QPointF centre = QRectF(button->rect()).center();
    QEnterEvent enter(centre, button->mapTo(Form1, centre), button->mapToGlobal(centre));
    QApplication::sendEvent(button, &enter);
}

void leave(QPushButton *button)
{
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(button, &leave);
}

// Waits as long as a hint takes at most to be acted on, and says whether cond held throughout.
bool holdsFor(const std::function<bool()> &cond, int ms)
{
    return !QTest::qWaitFor([&] { return !cond(); }, ms);
}

} // namespace

class TestConnectAhead : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void connectionsReadiedAtStartOnRestAndWhileTyping();
    void noConnectionToARefusedAddressNorWhenTurnedOff_data();
    void noConnectionToARefusedAddressNorWhenTurnedOff();
    void clickReachesItsPageWhenTheNetworkForgotTheReadiedConnection();
};

void TestConnectAhead::init()
{
    QTRY_COMPARE_WITH_TIMEOUT(rendererProcessIds(), QList<qint64>(), 20000);
}

void TestConnectAhead::connectionsReadiedAtStartOnRestAndWhileTyping()
{
    Sites sites;
    const QStringList bookmarks = sites.bookmarks();
    const QString remembered = sites.typed().url(QStringLiteral("/remembered")).toString();
    FormFixture fixture(settingsFor(bookmarks, sites.address(5)), QStringList{remembered},
                        realPanes());
    QVERIFY(startWithEngine(fixture));

    // Once the engine is ready, a connection to each of the six sites and no request.
    const auto eachOfSix = [&](int atLeast) {
        for (int n = 0; n < 6; ++n) {
            if (sites.site(n).connectionCount() < atLeast)
                return false;
        }
        return true;
    };
    if (engineConnectsAhead)
        QTRY_VERIFY_WITH_TIMEOUT(eachOfSix(1), 20000);
    else
        QVERIFY(holdsFor([&] { return !sites.connections(); }, 3000));
    QCOMPARE(sites.requests(), 0);
    QCOMPARE(sites.typed().connectionCount(), 0);

    // The first site closes its idle connection; the pointer resting on its bookmark readies
    // another.
    const int before = sites.site(0).connectionCount();
    sites.site(0).closeConnections();
    restOn(Form1->Button1);
    if (engineConnectsAhead)
        QTRY_VERIFY_WITH_TIMEOUT(sites.site(0).connectionCount() == before + 1, 20000);
    else
        QVERIFY(holdsFor([&] { return sites.site(0).connectionCount() == 0; }, 2000));
    leave(Form1->Button1);

    // The remembered address becomes the likely one while it is typed.
    QVERIFY(QTest::qWaitFor([] { return Form1->History->suggestions().ready(); }, 120000));
    QVERIFY(fixture.activateMainWindow());
    Form1->ComboBox1->setFocus();
    // One key makes the remembered address the first suggestion: too little to be the likely one.
    QTest::keyClick(QApplication::focusWidget(), '1');
    QVERIFY(holdsFor([&] { return sites.typed().connectionCount() == 0; }, 2000));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backspace);
    QTest::keyClicks(QApplication::focusWidget(), remembered.left(remembered.size() - 4));
    if (engineConnectsAhead)
        QTRY_COMPARE_WITH_TIMEOUT(sites.typed().connectionCount(), 1, 20000);
    else
        QVERIFY(holdsFor([&] { return sites.typed().connectionCount() == 0; }, 2000));
    QCOMPARE(sites.requests(), 0);

    // The click is served on a connection readied for it, and asks no other site for anything.
    const int ready = sites.site(1).connectionCount();
    QTest::mouseClick(Form1->Button2, Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(sites.site(1).requestCount(QStringLiteral("/")), 1, 20000);
    QVERIFY(showsTitle(Form1->Browser22, QStringLiteral("Site")));
    if (engineConnectsAhead)
        QVERIFY(sites.site(1).connectionOfFirstRequest(QStringLiteral("/")) <= ready);
    for (int n : {0, 2, 3, 4, 5, 6})
        QCOMPARE(sites.site(n).requests(), QStringList());
    // Only the site clicked is visited: a connection readied marks no link as visited.
    QWebEngineProfile *profile = pageOf(Form1->Browser22)->profile();
    QVERIFY(profile->visitedLinksContainsUrl(QUrl(sites.address(1))));
    for (int n : {0, 2, 3, 4, 5, 6})
        QVERIFY2(!profile->visitedLinksContainsUrl(QUrl(sites.address(n))),
                 qPrintable(sites.address(n)));
    QCOMPARE(fixture.boxes.messages, QStringList());
}

void TestConnectAhead::noConnectionToARefusedAddressNorWhenTurnedOff_data()
{
    QTest::addColumn<bool>("refusedAddresses");
    QTest::addColumn<QByteArray>("extraSettings");
    QTest::newRow("a password in the address, another scheme") << true << QByteArray();
    QTest::newRow("turned off in ai.ini") << false << QByteArray("[Browser]\nConnectAhead=0\n");
    QTest::newRow("turned off, in words") << false << QByteArray("[Browser]\nConnectAhead= Нет\n");
}

void TestConnectAhead::noConnectionToARefusedAddressNorWhenTurnedOff()
{
    QFETCH(bool, refusedAddresses);
    QFETCH(QByteArray, extraSettings);
    Sites sites;
    QStringList bookmarks = sites.bookmarks();
    QString search = sites.address(5);
    if (refusedAddresses) {
        const QUrl site = sites.site(0).url(QStringLiteral("/"));
        bookmarks[0] = QStringLiteral("http://ann:secret@127.0.0.1:%1/").arg(site.port());
        bookmarks[1] = QStringLiteral("ann:secret@127.0.0.1:%1/")
                           .arg(sites.site(1).url(QStringLiteral("/")).port());
        bookmarks[2] = QStringLiteral("ftp://127.0.0.1:%1/")
                           .arg(sites.site(2).url(QStringLiteral("/")).port());
        search = QStringLiteral("view-source:") + search;
    }
    FormFixture fixture(settingsFor(bookmarks, search, extraSettings), QStringList(), realPanes());
    QVERIFY(startWithEngine(fixture));
    // With addresses refused, the fourth bookmark's site shows that the hints were given.
    if (refusedAddresses && engineConnectsAhead)
        QTRY_VERIFY_WITH_TIMEOUT(sites.site(3).connectionCount() > 0, 20000);
    const auto untouched = [&] {
        for (int n : refusedAddresses ? QList<int>{0, 1, 2, 5} : QList<int>{0, 1, 2, 3, 4, 5}) {
            if (sites.site(n).connectionCount() != 0)
                return false;
        }
        return true;
    };
    QVERIFY(holdsFor(untouched, 3000));
    // Resting many times the hint's wait on each button.
    for (QPushButton *button : {Form1->Button1, Form1->Button2, Form1->Button3, Form1->BSearch}) {
        restOn(button);
        QVERIFY(holdsFor(untouched, 20 * ConnectionsAhead::restMs));
        leave(button);
    }
    QCOMPARE(sites.requests(), 0);
}

// The network forgets the connection readied to a bookmark's site (a NAT or a firewall that drops
// it silently: no byte goes through any more, and no close comes). The engine would wait on it as
// long as TCP does (over 100 s measured); the click still reaches its page, on a connection of its
// own.
void TestConnectAhead::clickReachesItsPageWhenTheNetworkForgotTheReadiedConnection()
{
    Sites sites;
    TcpProxy network(QStringLiteral("127.0.0.1"),
                     quint16(sites.site(0).url(QStringLiteral("/")).port()));
    QStringList bookmarks = sites.bookmarks();
    bookmarks[0] = QStringLiteral("http://127.0.0.1:%1/").arg(network.port());
    FormFixture fixture(settingsFor(bookmarks, sites.address(5)), QStringList(), realPanes());
    QVERIFY(startWithEngine(fixture));
    if (engineConnectsAhead)
        QTRY_COMPARE_WITH_TIMEOUT(network.accepted(), 1, 20000);
    network.forgetOpen();
    QTest::mouseClick(Form1->Button1, Qt::LeftButton);
    // Generous, and far below what waiting on the forgotten connection takes.
    QVERIFY(showsTitle(Form1->Browser11, QStringLiteral("Site")));
    QCOMPARE(sites.site(0).requestCount(QStringLiteral("/")), 1);
    QCOMPARE(fixture.boxes.messages, QStringList());
}

QTEST_MAIN(TestConnectAhead)
#include "tst_connectahead.moc"
