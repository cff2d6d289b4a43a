#pragma once

#include "history/addressindex.h"
#include "server/catchup.h"
#include "server/serverlogin.h"
#include "server/serversetting.h"

#include <QObject>
#include <QStringList>
#include <QTimer>
#include <QVariant>

#include <atomic>
#include <functional>
#include <memory>

class ServerConnection;
class ServerListener;

// Reads the shared history from the address server on the thread it lives in, which must run an
// event loop: every desk's addresses into a suggestion index, newest first, then each row added
// since, as the server's notifications announce them. A server out of reach is tried again
// every few seconds. A history replaced (ids going back, the table made anew) is read afresh. Every
// statement blocks this thread, never the window's; callStarted holds when the running one began
// (milliseconds since the epoch, 0 while none runs), so that ServerHistory, on the window's thread,
// can tell a server that stopped answering mid-statement.
class ServerReader : public QObject
{
    Q_OBJECT
public:
    ServerReader(ServerSetting setting, std::shared_ptr<std::atomic<qint64>> callStarted);
    ~ServerReader() override;

    // On this object's thread: connects, listens, reads.
    void begin();
    // Reads the whole history again into a new index.
    void readIndexAgain();

Q_SIGNALS:
    // An index of the history, newest first; complete once it holds every row.
    void indexRead(std::shared_ptr<const AddressIndex> index, bool complete);
    // Rows added since, oldest first; some may be known already.
    void added(const QStringList &addresses);
    void reachable();
    void outOfReach(const QString &message);
    // The server answers but cannot serve this desk until someone acts.
    void fault(const QString &message);

private:
    void listening();
    void lost(const LoginFailure &failure);
    // Runs a step of statements; a failure is told and, unless the server holds the fault,
    // the server is tried again later.
    void attempt(const std::function<void()> &step);
    // Which table the rows come from (it is made anew when a database is created again, a table
    // emptied with TRUNCATE, a backup restored), its newest id, and how its text reads.
    struct Table
    {
        QString identity;
        qint64 newestId = 0;
        bool rawBytes = false; // SQL_ASCII: the server passes on bytes it never checked
    };
    Table table();
    QString addressRead() const;
    QString addressOf(const QVariant &read) const;
    void readIndex();
    void catchUp();
    void tryAgainLater();

    const ServerSetting m_setting;
    const std::shared_ptr<std::atomic<qint64>> m_callStarted;
    std::unique_ptr<ServerConnection> m_connection;
    ServerListener *m_listener = nullptr;
    QTimer m_retry;
    bool m_indexWanted = true;
    bool m_catchUpQueued = false;
    CatchUp m_catchUp;
    Table m_table; // the one the index was read from
};
