#pragma once

#include "history/addressqueuefile.h"
#include "history/addresswriter.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <chrono>
#include <memory>

// Addresses confirmed but not yet in their store: db1.mdb locked by another process for longer
// than the window may wait, or the address server (every address goes through here then). Each is
// written to a queue on disk before keep() returns, and stored on a thread of its own, looked up
// first as "GO!" does; what an earlier run, another copy or an earlier setting left in the queue is
// stored too. An address the store refuses for good is reported and dropped; one still waiting
// after giveUpAfter is reported once and kept, as is one the store cannot
// take until someone acts (failing as needing someone, reported at once, or refusing longer than a
// moment). Tries that fail come less and less often. An address the disk cannot take is kept in
// memory, said once, and written to disk as soon as it has room. Going never waits for the lock or
// the server: what is still waiting then stays in the queue for the next start. A queue shared by
// several servers' copies holds each address for the server it was confirmed for (server, the
// mark of its lines): only those are written here.
class PendingAddresses : public QObject
{
    Q_OBJECT
public:
    // The queue at queuePath, written into the store by writer; the queues at formerQueues are
    // taken over.
    PendingAddresses(QObject *parent, std::chrono::milliseconds giveUpAfter,
                     const QString &queuePath, AddressWriterFactory writer,
                     const QStringList &formerQueues, const QString &server);
    ~PendingAddresses() override;

    // False when the address could not be written to disk; it is still stored while running.
    bool keep(const QString &address);
    // Why the queue on disk cannot be used; empty when it can.
    QString queueProblem() const { return m_queue.problem(); }
    // How many addresses of the queue wait for each other server, by its mark.
    QMap<QString, int> waitingForOthers() const { return m_queue.waitingForOthers(); }
    // Nothing waiting and nothing being written.
    bool idle() const;
    // Writes to disk what waits only in memory, for the next start; how many of them the disk
    // still could not take, which are lost when the program goes.
    int keepBeforeGoing();
    // When the address being written began to be (milliseconds since the epoch); 0 when none is.
    qint64 writingSinceMs() const;

Q_SIGNALS:
    void stored(const QString &address);
    // Still not stored after giveUpAfter; kept, and tried on.
    void stillWaiting(const QString &address, const QString &message);
    // Refused by the database for another reason than a lock: dropped.
    void failed(const QString &address, const QString &message);
    // The address could not be written to disk: said once until the disk takes addresses again.
    void onlyInMemory(const QString &address, const QString &message);

private:
    void writeInMemoryToDisk();

    // What the writing thread uses: shared with it, so that a thread still waiting for a server
    // when the program goes can be left behind.
    struct State;
    class Worker;

    const AddressQueueFile m_queue;
    std::shared_ptr<State> m_state;
    // Waiting, and not on disk: written there as soon as the disk takes them, at the latest at the
    // next keep() or when going.
    QStringList m_inMemoryOnly;
    QTimer *m_diskRetry;
    bool m_diskTroubleTold = false;
};
