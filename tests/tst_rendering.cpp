/*
 * Tests the choice between GPU and software rendering and the two display server probes. The
 * choice depends on the RenderingFacts handed in, so table rows can describe machines that are not
 * there. The probes need something to talk to: an X display, or a small Wayland compositor run
 * inside this process. That compositor answers on its own thread while the test thread waits in
 * the probe.
 */
#include "platform/displayserver.h"
#include "platform/rendering.h"

#include <QTemporaryDir>
#include <QTest>

#include <wayland-server.h>

#include <atomic>
#include <thread>

// Lets Rendering travel through a QVariant, which the test table needs for its "expected" column.
Q_DECLARE_METATYPE(Rendering)

class TestRendering : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void choice_data();
    void choice();
    void unreachableServerLeavesTheChoiceToTheDevice();
    void xvfbOffersNoDirectRendering();
    void compositorsThatDrawFrames_data();
    void compositorsThatDrawFrames();
};

namespace {

// A Wayland compositor that announces the globals it is given and does nothing else.
class AnnouncingCompositor
{
public:
    // Raw pointers are handed to libwayland here, so the order counts. The names are copied into
    // the member first, because the interfaces point into them. The vector of interfaces is filled
    // before the first global is made, because a global keeps the address of its interface and a
    // growing vector would move it. The socket exists before the thread starts, so a client can
    // connect as soon as the constructor returns.
    explicit AnnouncingCompositor(const QList<QByteArray> &globals) : m_names(globals)
    {
        m_display = wl_display_create();
        for (const QByteArray &name : m_names) {
            // Version 1 with no requests and no events: enough for a global that is merely
            // announced by name.
            m_interfaces.push_back({name.constData(), 1, 0, nullptr, 0, nullptr});
        }
        for (const wl_interface &interface : m_interfaces)
            wl_global_create(m_display, &interface, 1, nullptr, &bindNothing);
        // The name belongs to the display and dies with it; null means that no socket could be
        // made.
        m_socket = wl_display_add_socket_auto(m_display);
        m_loop = std::thread([this] {
            wl_event_loop *events = wl_display_get_event_loop(m_display);
            while (!m_stop) {
                // Waits at most 50 ms, so the stop flag is noticed within that time without
                // anything to wake the loop.
                wl_event_loop_dispatch(events, 50);
                // Dispatching only queues the answers. Without the flush a client would wait for
                // the list of globals in vain.
                wl_display_flush_clients(m_display);
            }
        });
    }
    ~AnnouncingCompositor()
    {
        // The loop thread uses the display until it is joined, so the display is destroyed last.
        m_stop = true;
        m_loop.join();
        wl_display_destroy(m_display);
    }
    const char *socket() const { return m_socket; }

private:
    static void bindNothing(wl_client *, void *, uint32_t, uint32_t) {}

    QList<QByteArray> m_names;
    std::vector<wl_interface> m_interfaces;
    wl_display *m_display = nullptr;
    const char *m_socket = nullptr;
    // Set by the test thread and read by the loop thread.
    std::atomic<bool> m_stop{false};
    std::thread m_loop;
};

} // namespace

void TestRendering::choice_data()
{
    QTest::addColumn<QByteArray>("requested");
    QTest::addColumn<QByteArray>("quickBackend");
    QTest::addColumn<bool>("glForcedSoftware");
    QTest::addColumn<bool>("gpuDevice");
    QTest::addColumn<bool>("directRendering");
    QTest::addColumn<Rendering>("expected");

    const QByteArray none;
    // The base case: nothing requested, a GPU device and direct rendering. The next four rows
    // change one fact each, and that alone must turn the result to software.
    QTest::newRow("a GPU the display renders on")
        << none << none << false << true << true << Rendering::Gpu;
    QTest::newRow("no GPU device") << none << none << false << false << true << Rendering::Software;
    QTest::newRow("GPU, but an X server without direct rendering (Xvfb, VNC)")
        << none << none << false << true << false << Rendering::Software;
    QTest::newRow("Mesa told to render in software")
        << none << none << true << true << true << Rendering::Software;
    QTest::newRow("Qt Quick told to draw in software")
        << none << QByteArray("software") << false << true << true << Rendering::Software;
    // Naming a Qt Quick back-end does not count against the GPU by itself; "software" does.
    QTest::newRow("Qt Quick on another GPU back-end")
        << none << QByteArray("rhi") << false << true << true << Rendering::Gpu;
    QTest::newRow("software asked for on a GPU machine")
        << QByteArray("software") << none << false << true << true << Rendering::Software;
    // All the other facts speak for software here, so the row shows that an explicit request
    // outweighs them together.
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
    // A probe that cannot connect answers true. In the table above that value leaves the decision
    // to the GPU device instead of forcing software.
    QVERIFY(xServerRendersDirectly(":4093"));
}

void TestRendering::xvfbOffersNoDirectRendering()
{
    // Set by the test entry that runs this under xvfb-run; any other display may well have a GPU.
    if (qEnvironmentVariableIsEmpty("ZOLANIK_TEST_UNDER_XVFB"))
        QSKIP("needs Xvfb");
    QVERIFY(!xServerRendersDirectly(nullptr));
}

void TestRendering::compositorsThatDrawFrames_data()
{
    QTest::addColumn<QList<QByteArray>>("globals");
    QTest::addColumn<bool>("drawsFrames");
    // The two rows differ in the last global alone, and both of those names begin with "zxdg_", so
    // matching on the prefix would not pass.
    QTest::newRow("xdg-decoration offered (Plasma, Sway)")
        << QList<QByteArray>{"wl_compositor", "xdg_wm_base", "zxdg_decoration_manager_v1"} << true;
    QTest::newRow("frames left to the client (GNOME, Weston)")
        << QList<QByteArray>{"wl_compositor", "xdg_wm_base", "zxdg_output_manager_v1"} << false;
}

void TestRendering::compositorsThatDrawFrames()
{
    QFETCH(QList<QByteArray>, globals);
    QFETCH(bool, drawsFrames);
    QTemporaryDir runtime;
    // Must be set before the compositor is made, since libwayland puts its socket in this folder.
    // A temporary one keeps the test away from the sockets of a real session.
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    AnnouncingCompositor compositor(globals);
    QVERIFY(compositor.socket());
    QCOMPARE(compositorDrawsWindowFrames(compositor.socket()), drawsFrames);
    // With no compositor to ask, the answer is false, also in the row where the running one has
    // just given true.
    QVERIFY(!compositorDrawsWindowFrames("no-such-compositor"));
}

// No GUI application object is created, so the program itself starts without a display.
QTEST_GUILESS_MAIN(TestRendering)
#include "tst_rendering.moc"
