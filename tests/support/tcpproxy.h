#pragma once

#include <QObject>
#include <QString>

#include <atomic>
#include <memory>

class QThread;

// A loopback TCP proxy of the tests' own, between a program and a server, that can pass bytes on,
// delay them, stall (hold every byte, connections left open, as a link that went silent), and
// reset every connection, or forget the connections open (as a NAT or a firewall does, silently).
// netem needs privileges a test does not have. Runs on a thread of its
// own, so that a test's own waits never hold the bytes.
class TcpProxy
{
public:
    TcpProxy(const QString &targetHost, quint16 targetPort);
    ~TcpProxy();
    TcpProxy(const TcpProxy &) = delete;
    TcpProxy &operator=(const TcpProxy &) = delete;

    quint16 port() const { return m_port; }

    // Bytes pass at once, each way.
    void pass();
    // Each piece of bytes goes on after this many milliseconds, in order.
    void delay(int milliseconds);
    // Bytes are held until pass() or delay(); new connections are taken and held too.
    void stall();
    // Every open connection is reset; new ones are reset at once until pass() or delay().
    void reset();
    // The connections open now are forgotten for good: left open, every byte either way, and the
    // server's close, dropped. Connections made later go as the mode says.
    void forgetOpen();

    // Connections the proxy took, and those of them their client has closed.
    int accepted() const { return m_counts->accepted; }
    int closedByClients() const { return m_counts->closedByClients; }

    class Engine;
    enum class Mode { Pass, Delay, Stall, Reset };
    struct Counts
    {
        std::atomic<int> accepted = 0;
        std::atomic<int> closedByClients = 0;
    };

private:
    void switchTo(Mode mode, int delayMs = 0);

    std::shared_ptr<Counts> m_counts = std::make_shared<Counts>();
    QThread *m_thread;
    Engine *m_engine;
    quint16 m_port = 0;
};
