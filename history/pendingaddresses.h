#pragma once

#include "history/addressqueuefile.h"
#include "history/addresswriter.h"

#include <QObject>
#include <QString>

#include <chrono>
#include <memory>

// Addresses confirmed while db1.mdb was locked by another process for longer than the window may
// wait. Each is written to a queue on disk before keep() returns, and stored on a thread of its
// own, looked up first as "GO!" does, once the lock is free; what an earlier run or another copy
// left in the queue is stored too. An address the database refuses for another reason is reported
// and dropped; one still waiting after giveUpAfter (two minutes unless told) is reported once and
// kept, as is one the store cannot take until someone acts (StoreFault), reported at once. Going
// never waits for the lock or the server: what is still waiting then stays in the queue for the
// next start.
class PendingAddresses : public QObject
{
    Q_OBJECT
public:
    explicit PendingAddresses(QObject *parent = nullptr,
                              std::chrono::milliseconds giveUpAfter = std::chrono::minutes(2),
                              const QString &queuePath = defaultQueuePath(),
                              AddressWriterFactory writer = fileAddressWriter(busyTimeoutMs));
    ~PendingAddresses() override;

    // The queue of db1.mdb in the working folder (AdoConnection::dataSourcePath).
    static QString defaultQueuePath();
    // Statements of the writer wait this long for a lock, so that going is never held longer.
    static constexpr int busyTimeoutMs = 250;

    // False when the address could not be written to disk; it is still stored while running.
    bool keep(const QString &address);
    // Nothing waiting and nothing being written.
    bool idle() const;
    // When the address being written began to be (milliseconds since the epoch); 0 when none is.
    qint64 writingSinceMs() const;

Q_SIGNALS:
    void stored(const QString &address);
    // Still not stored after giveUpAfter; kept, and tried on.
    void stillWaiting(const QString &address, const QString &message);
    // Refused by the database for another reason than a lock: dropped.
    void failed(const QString &address, const QString &message);

private:
    // What the writing thread uses: shared with it, so that a thread still waiting for a server
    // when the program goes can be left behind.
    struct State;
    static void writeWhileRunning(const std::shared_ptr<State> &state);

    const AddressQueueFile m_queue;
    std::shared_ptr<State> m_state;
};
