#pragma once

#include "history/addressindex.h"
#include "server/serversetting.h"

#include <QObject>
#include <QStringList>
#include <QTimer>

#include <atomic>
#include <functional>
#include <memory>

class QThread;
class ServerReader;

// The address server's history, kept for AddressHistory: read from the server on a thread of its
// own, so that a server that is down, unreachable or stalled never holds the window, and never its
// closing. Says when the history goes out of reach and when it is back, and what the server needs
// someone to do.
class ServerHistory : public QObject
{
    Q_OBJECT
public:
    explicit ServerHistory(ServerSetting setting, QObject *parent = nullptr);
    ~ServerHistory() override;

    void start();
    void readIndexAgain();
    // Also watches the desk's writing to the server: writingSinceMs gives when the statement being
    // written began (milliseconds since the epoch), 0 while none is.
    void watchWriting(std::function<qint64()> writingSinceMs);
    // The desk's writing meets a fault that lasts (the table refusing rows, a server that takes
    // no writes): the history counts as out of reach until a write works again.
    void writingFails(const QString &why);
    void writingWorks();

Q_SIGNALS:
    void indexRead(std::shared_ptr<const AddressIndex> index, bool complete);
    void added(const QStringList &addresses);
    // The shared history went out of reach (why says how), or is back.
    void reachabilityChanged(bool reachable, const QString &why);
    void fault(const QString &message);

private:
    void readerReaches(bool reaches, const QString &why);
    void checkForStall();
    void tellReachability();

    const ServerSetting m_setting;
    const std::shared_ptr<std::atomic<qint64>> m_callStarted;
    QThread *m_thread = nullptr;
    ServerReader *m_reader = nullptr;
    std::function<qint64()> m_writingSinceMs;
    QTimer m_stallCheck;
    bool m_readerReaches = true;
    QString m_readerWhy;
    bool m_stalled = false;
    qint64 m_watchedCall = 0;     // when the reader's call seen running at the last check began
    qint64 m_slowestRecentMs = 0; // how long the slowest of the reader's recent calls took
    QString m_writingFailure;
    bool m_reachable = true; // as last told
    QString m_toldWhy;
};
