#include "platform/rendering.h"

#include <QTest>

Q_DECLARE_METATYPE(Rendering)

class TestRendering : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void choice_data();
    void choice();
    void unreachableServerLeavesTheChoiceToTheDevice();
    void xvfbOffersNoDirectRendering();
};

void TestRendering::choice_data()
{
    QTest::addColumn<QByteArray>("requested");
    QTest::addColumn<QByteArray>("quickBackend");
    QTest::addColumn<bool>("glForcedSoftware");
    QTest::addColumn<bool>("gpuDevice");
    QTest::addColumn<bool>("directRendering");
    QTest::addColumn<Rendering>("expected");

    const QByteArray none;
    QTest::newRow("a GPU the display renders on")
        << none << none << false << true << true << Rendering::Gpu;
    QTest::newRow("no GPU device") << none << none << false << false << true << Rendering::Software;
    QTest::newRow("GPU, but an X server without direct rendering (Xvfb, VNC)")
        << none << none << false << true << false << Rendering::Software;
    QTest::newRow("Mesa told to render in software")
        << none << none << true << true << true << Rendering::Software;
    QTest::newRow("Qt Quick told to draw in software")
        << none << QByteArray("software") << false << true << true << Rendering::Software;
    QTest::newRow("Qt Quick on another GPU back-end")
        << none << QByteArray("rhi") << false << true << true << Rendering::Gpu;
    QTest::newRow("software asked for on a GPU machine")
        << QByteArray("software") << none << false << true << true << Rendering::Software;
    QTest::newRow("GPU asked for without a GPU")
        << QByteArray("gpu") << QByteArray("software") << true << false << false << Rendering::Gpu;
    QTest::newRow("an unknown request is left to the machine")
        << QByteArray("vulkan") << none << false << false << true << Rendering::Software;
}

void TestRendering::choice()
{
    QFETCH(QByteArray, requested);
    QFETCH(QByteArray, quickBackend);
    QFETCH(bool, glForcedSoftware);
    QFETCH(bool, gpuDevice);
    QFETCH(bool, directRendering);
    QFETCH(Rendering, expected);
    RenderingFacts facts;
    facts.requested = requested;
    facts.quickBackend = quickBackend;
    facts.glForcedSoftware = glForcedSoftware;
    facts.gpuDevice = gpuDevice;
    facts.directRendering = directRendering;
    QCOMPARE(chooseRendering(facts), expected);
}

void TestRendering::unreachableServerLeavesTheChoiceToTheDevice()
{
    QVERIFY(xServerRendersDirectly(":4093"));
}

void TestRendering::xvfbOffersNoDirectRendering()
{
    // Set by the test entry that runs this under xvfb-run; any other display may well have a GPU.
    if (qEnvironmentVariableIsEmpty("ZOLANIK_TEST_UNDER_XVFB"))
        QSKIP("needs Xvfb");
    QVERIFY(!xServerRendersDirectly(nullptr));
}

QTEST_GUILESS_MAIN(TestRendering)
#include "tst_rendering.moc"
