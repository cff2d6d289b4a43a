#include "server/loginstage.h"

#include <QTest>

// A failure after the server took part in the handshake is read as its refusal when it still
// answers; one before is a server out of reach. libpq's states keep no order, so each is checked.
class TestLoginStage : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void eachStateSaysWhetherTheServerWasReached_data();
    void eachStateSaysWhetherTheServerWasReached();
};

void TestLoginStage::eachStateSaysWhetherTheServerWasReached_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("reached");
    const auto row = [](const char *name, ConnStatusType status, bool reached) {
        QTest::newRow(name) << int(status) << reached;
    };
    row("bad", CONNECTION_BAD, false);
    row("started", CONNECTION_STARTED, false);
    row("made", CONNECTION_MADE, false);
    // Sorts above the start-up packet's state, and means the next address is still to connect.
    row("needed", CONNECTION_NEEDED, false);
#ifdef LIBPQ_HAS_ASYNC_CANCEL
    row("allocated", CONNECTION_ALLOCATED, false);
#endif
    row("awaiting response", CONNECTION_AWAITING_RESPONSE, true);
    // The question whether SSL is offered went over the connection: a server that says no to a
    // desk requiring SSL has refused it.
    row("SSL start-up", CONNECTION_SSL_STARTUP, true);
    row("GSS start-up", CONNECTION_GSS_STARTUP, true);
    row("authenticated", CONNECTION_AUTH_OK, true);
    row("setting the environment", CONNECTION_SETENV, true);
    row("checking writable", CONNECTION_CHECK_WRITABLE, true);
    row("consuming", CONNECTION_CONSUME, true);
    row("checking the target", CONNECTION_CHECK_TARGET, true);
    row("checking standby", CONNECTION_CHECK_STANDBY, true);
#ifdef LIBPQ_HAS_PROMPT_OAUTH_DEVICE
    row("authenticating", CONNECTION_AUTHENTICATING, true);
#endif
    row("connected", CONNECTION_OK, true);
}

void TestLoginStage::eachStateSaysWhetherTheServerWasReached()
{
    QFETCH(int, status);
    QFETCH(bool, reached);
    QCOMPARE(handshakeReachedServer(ConnStatusType(status)), reached);
}

QTEST_GUILESS_MAIN(TestLoginStage)
#include "tst_loginstage.moc"
