// Pages keep their cookies across runs, as in a browser: a login made in one run of the program is
// still there in the next. The profile lives under the user's data folder, never the working one.
#include "tests/enginesupport/localhttpserver.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

class TestWebProfile : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void cookiesSurviveARestart();

private:
    bool runProbe(const QString &url);

    QTemporaryDir m_data;
    QTemporaryDir m_work;
};

bool TestWebProfile::runProbe(const QString &url)
{
    QProcess probe;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_DATA_HOME"), m_data.path());
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    probe.setProcessEnvironment(environment);
    probe.setWorkingDirectory(m_work.path());
    probe.start(QStringLiteral(PANE_PROBE), {url});
    // The server answers from this event loop, so wait without blocking it.
    return probe.waitForStarted() &&
           QTest::qWaitFor([&] { return probe.state() == QProcess::NotRunning; }, 60000) &&
           probe.exitStatus() == QProcess::NormalExit && probe.exitCode() == 0;
}

void TestWebProfile::cookiesSurviveARestart()
{
    LocalHttpServer server;
    server.setPage(QStringLiteral("/login"), htmlPage(QStringLiteral("Login")));
    server.setExtraHeaders(QStringLiteral("/login"),
                           "Set-Cookie: login=yes; Max-Age=86400; Path=/\r\n");
    server.setPage(QStringLiteral("/home"), htmlPage(QStringLiteral("Home")));

    QVERIFY(runProbe(server.url(QStringLiteral("/login")).toString()));
    QVERIFY(runProbe(server.url(QStringLiteral("/home")).toString()));
    QVERIFY2(server.lastHeaders(QStringLiteral("/home")).contains("login=yes"),
             server.lastHeaders(QStringLiteral("/home")).constData());
    QVERIFY(QDir(m_data.path()).exists(QStringLiteral("pane_probe/QtWebEngine/zolanik")));
    QCOMPARE(QDir(m_work.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList());
}

QTEST_GUILESS_MAIN(TestWebProfile)
#include "tst_webprofile.moc"
