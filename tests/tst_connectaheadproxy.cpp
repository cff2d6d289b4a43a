// Connections ahead behind a proxy, on the real engine: the proxy (a server of the test's own, set
// the way a desktop sets one, in https_proxy and http_proxy) would log every connection readied
// through it as a visit to the site, so none is readied; a click still goes through it.
#include "browser/enginewarmup.h"
#include "tests/enginesupport/childprocesses.h"
#include "tests/enginesupport/localhttpserver.h"
#include "tests/enginesupport/panereading.h"
#include "tests/enginesupport/realpanes.h"
#include "tests/guisupport/formfixture.h"
#include "ui/connectionsahead.h"
#include "ui/unit1.h"

#include <QApplication>
#include <QEnterEvent>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// Made before the application, for the engine to read the proxy when it starts.
std::unique_ptr<LocalHttpServer> proxy;

// Waits as long as a hint takes at most to be acted on, and says whether cond held throughout.
bool holdsFor(const std::function<bool()> &cond, int ms)
{
    return !QTest::qWaitFor([&] { return !cond(); }, ms);
}

} // namespace

class TestConnectAheadProxy : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void noConnectionReadiedThroughAProxy();
};

void TestConnectAheadProxy::noConnectionReadiedThroughAProxy()
{
    proxy->setPage(QStringLiteral("http://one.test/"), htmlPage(QStringLiteral("One")));
    FormFixture fixture(
        "[Today]\nB1=http://one.test/\nB2=https://two.test/\nB3=http://three.test/\n"
        "[Search]\nA=https://search.test/\n",
        QStringList(), realPanes());
    warmUpEngineAfterFirstPaint(Form1, [] { Form1->Ahead->engineReady(); });
    QVERIFY(fixture.showMainWindow());
    QTRY_COMPARE_WITH_TIMEOUT(rendererProcessIds().size(), 1, 20000);
    const auto untouched = [] { return proxy->connectionCount() == 0; };
    QVERIFY2(holdsFor(untouched, 3000), qPrintable(proxy->requests().join(QLatin1Char(' '))));
    for (QPushButton *button : {Form1->Button1, Form1->Button2, Form1->BSearch}) {
        const QPointF centre = QRectF(button->rect()).center();
        QEnterEvent enter(centre, button->mapTo(Form1, centre), button->mapToGlobal(centre));
        QApplication::sendEvent(button, &enter);
        QVERIFY2(holdsFor(untouched, 20 * ConnectionsAhead::restMs),
                 qPrintable(proxy->requests().join(QLatin1Char(' '))));
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(button, &leave);
    }
    // The click goes through the proxy: it is the one the engine uses.
    QTest::mouseClick(Form1->Button1, Qt::LeftButton);
    QVERIFY(showsTitle(Form1->Browser11, QStringLiteral("One")));
    QCOMPARE(proxy->requests(), QStringList{QStringLiteral("http://one.test/")});
}

int main(int argc, char **argv)
{
    QTemporaryDir data;
    qputenv("XDG_DATA_HOME", data.path().toUtf8());
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    proxy = std::make_unique<LocalHttpServer>();
    const QByteArray address = proxy->url(QString()).toString().toUtf8();
    for (const char *name : {"http_proxy", "https_proxy", "HTTP_PROXY", "HTTPS_PROXY"})
        qputenv(name, address);
    qunsetenv("no_proxy");
    qunsetenv("NO_PROXY");
    TestConnectAheadProxy test;
    const int result = QTest::qExec(&test, argc, argv);
    proxy.reset();
    return result;
}

#include "tst_connectaheadproxy.moc"
