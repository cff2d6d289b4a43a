/*
 * Relays loopback connections to a target server from an engine living on a separate thread. The
 * engine pairs each accepted client with an outgoing socket, queues what either end sends, and
 * lets the queues go as the current mode allows. The public methods run their work on the engine's
 * thread through blocking calls, so a change is in force once they return. Links, queues and mode
 * therefore need no lock; the counters, which the test reads directly, are atomic.
 */
#include "tests/support/tcpproxy.h"

#include <QHostAddress>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <deque>
#include <memory>
#include <vector>

using Mode = TcpProxy::Mode;

class TcpProxy::Engine : public QObject
{
public:
    Engine(QString targetHost, quint16 targetPort, std::shared_ptr<TcpProxy::Counts> counts)
        : m_targetHost(std::move(targetHost)), m_targetPort(targetPort), m_counts(std::move(counts))
    {
    }

    // Must run on the engine's thread, because the server becomes a child of the engine and a
    // child has to share its parent's thread. With no port named, the system picks a free one.
    quint16 listen()
    {
        m_server = new QTcpServer(this);
        m_server->listen(QHostAddress::LocalHost);
        connect(m_server, &QTcpServer::newConnection, this, &Engine::accept);
        return m_server->serverPort();
    }

    void setMode(Mode mode, int delayMs)
    {
        m_mode = mode;
        m_delayMs = delayMs;
        if (mode == Mode::Reset) {
            for (const auto &link : m_links)
                resetLink(*link);
            return;
        }
        // Bytes held by a stall leave here. After a stall, delay(200) sends them 200 ms from the
        // switch, however long they had already waited.
        for (const auto &link : m_links)
            flush(*link);
    }

    void forgetOpen()
    {
        // The link stays in the list and its sockets stay open; from now on take() throws away
        // what arrives.
        for (const auto &link : m_links) {
            link->forgotten = true;
            link->up.held.clear();
            link->down.held.clear();
        }
    }

private:
    // One direction of a connection: bytes read from one socket, waiting to go to the other.
    struct Way
    {
        // Becomes null by itself once the socket is deleted, hence the checks before use.
        QPointer<QTcpSocket> from;
        QPointer<QTcpSocket> to;
        std::deque<QByteArray> held;
    };
    struct Link
    {
        Way up;   // client to server
        Way down; // server to client
        bool forgotten = false;
    };

    void accept()
    {
        while (QTcpSocket *client = m_server->nextPendingConnection()) {
            client->setParent(this);
            ++m_counts->accepted;
            // Counted as accepted, but no signals are connected, so this abort never counts as a
            // close by the client.
            if (m_mode == Mode::Reset) {
                client->abort();
                client->deleteLater();
                continue;
            }
            auto *server = new QTcpSocket(this);
            auto link = std::make_shared<Link>();
            // Each socket is the source of one way and the target of the other, so visiting both
            // sources reaches both ends.
            link->up = {client, server, {}};
            link->down = {server, client, {}};
            m_links.push_back(link);
            // A socket's last signals may come after its link was closed.
            const std::weak_ptr<Link> held = link;
            // Runs the step only while the link still exists. The locked pointer also keeps the
            // link alive until the step ends, even when the step removes it from the list.
            const auto onLink = [held](auto step) {
                return [held, step] {
                    if (const std::shared_ptr<Link> live = held.lock())
                        step(*live);
                };
            };
            connect(client, &QTcpSocket::readyRead, this,
                    onLink([this](Link &l) { take(l, l.up); }));
            connect(server, &QTcpSocket::readyRead, this,
                    onLink([this](Link &l) { take(l, l.down); }));
            // What the client sent before the server answered has been waiting in the queue.
            connect(server, &QTcpSocket::connected, this, onLink([this](Link &l) { flush(l); }));
            for (QTcpSocket *end : {client, server}) {
                const bool fromClient = end == client;
                const auto closing = [this, fromClient](Link &l) {
                    if (fromClient)
                        ++m_counts->closedByClients;
                    // The client of a forgotten connection never learns that its server went.
                    if (fromClient || !l.forgotten)
                        close(l);
                };
                connect(end, &QTcpSocket::disconnected, this, onLink(closing));
                // A refused connection to the target gives an error without a disconnect, so both
                // signals are needed.
                connect(end, &QTcpSocket::errorOccurred, this, onLink(closing));
            }
            server->connectToHost(m_targetHost, m_targetPort);
        }
    }

    void take(Link &link, Way &way)
    {
        if (!way.from)
            return;
        if (link.forgotten) {
            // Still read, so that the sender's bytes are taken as usual and it notices nothing.
            way.from->readAll();
            return;
        }
        way.held.push_back(way.from->readAll());
        flush(link);
    }

    void flush(Link &link)
    {
        for (Way *way : {&link.up, &link.down}) {
            // A target still connecting keeps its bytes queued.
            if (!way->to || way->to->state() != QAbstractSocket::ConnectedState)
                continue;
            while (!way->held.empty() && (m_mode == Mode::Pass || m_mode == Mode::Delay)) {
                QByteArray bytes = std::move(way->held.front());
                way->held.pop_front();
                if (m_mode == Mode::Pass) {
                    way->to->write(bytes);
                } else {
                    QPointer<QTcpSocket> to = way->to;
                    // The socket may be deleted before the timer fires, so the lambda holds a
                    // guarded pointer.
                    QTimer::singleShot(m_delayMs, this, [to, bytes] {
                        if (to)
                            to->write(bytes);
                    });
                }
            }
        }
    }

    // Unlike close(), abort() discards whatever still waits to be written.
    void resetLink(Link &link)
    {
        for (Way *way : {&link.up, &link.down}) {
            if (way->from)
                way->from->abort();
        }
    }

    // The caller must own a reference to the link, as onLink does, since the erase drops the
    // list's.
    void close(Link &link)
    {
        for (Way *way : {&link.up, &link.down}) {
            if (way->from) {
                way->from->disconnectFromHost();
                way->from->deleteLater();
            }
        }
        m_links.erase(std::remove_if(m_links.begin(), m_links.end(),
                                     [&](const auto &held) { return held.get() == &link; }),
                      m_links.end());
    }

    const QString m_targetHost;
    const quint16 m_targetPort;
    const std::shared_ptr<TcpProxy::Counts> m_counts;
    QTcpServer *m_server = nullptr;
    std::vector<std::shared_ptr<Link>> m_links;
    Mode m_mode = Mode::Pass;
    int m_delayMs = 0;
};

// The counters are declared before the engine, so they exist when passed to it.
TcpProxy::TcpProxy(const QString &targetHost, quint16 targetPort)
    : m_thread(new QThread), m_engine(new Engine(targetHost, targetPort, m_counts))
{
    m_engine->moveToThread(m_thread);
    m_thread->start();
    // Waits for the port, so port() is valid as soon as the constructor returns.
    QMetaObject::invokeMethod(
        m_engine, [this] { m_port = m_engine->listen(); }, Qt::BlockingQueuedConnection);
}

TcpProxy::~TcpProxy()
{
    // Deletion is requested on the engine's own thread, where its sockets belong. The wait has to
    // precede the delete, since destroying a running QThread aborts the program.
    QMetaObject::invokeMethod(m_engine, &QObject::deleteLater);
    m_thread->quit();
    m_thread->wait();
    delete m_thread;
}

void TcpProxy::pass()
{
    switchTo(Mode::Pass);
}

void TcpProxy::delay(int milliseconds)
{
    switchTo(Mode::Delay, milliseconds);
}

void TcpProxy::stall()
{
    switchTo(Mode::Stall);
}

void TcpProxy::reset()
{
    switchTo(Mode::Reset);
}

void TcpProxy::forgetOpen()
{
    // A connection the engine has not yet accepted at this point counts as a later one.
    QMetaObject::invokeMethod(
        m_engine, [this] { m_engine->forgetOpen(); }, Qt::BlockingQueuedConnection);
}

// On the proxy's thread, and done when this returns.
void TcpProxy::switchTo(Mode mode, int delayMs)
{
    // Called from the engine's own thread, this would deadlock.
    QMetaObject::invokeMethod(
        m_engine, [this, mode, delayMs] { m_engine->setMode(mode, delayMs); },
        Qt::BlockingQueuedConnection);
}
