#pragma once

#include <QObject>
#include <QString>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

// Addresses confirmed while db1.mdb was locked by another copy for longer than a statement waits
// (a commit's sync can take that long on a busy disk). Each is kept and written on a thread of its
// own, looked up first as "GO!" does, once the lock is free; only if the database stays locked
// for giveUpAfter (two minutes unless told), or refuses the row for another reason, is it reported
// as failed. Addresses still waiting when this object goes are written before it has gone.
class PendingAddresses : public QObject
{
    Q_OBJECT
public:
    explicit PendingAddresses(QObject *parent = nullptr,
                              std::chrono::milliseconds giveUpAfter = std::chrono::minutes(2));
    ~PendingAddresses() override;

    void keep(const QString &address);
    // Nothing waiting and nothing being written.
    bool idle() const;

Q_SIGNALS:
    void stored(const QString &address);
    void failed(const QString &address, const QString &message);

private:
    void writeWhileRunning();

    const std::chrono::milliseconds m_giveUpAfter;
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<QString> m_waiting;
    bool m_writing = false;
    bool m_ending = false;
    std::thread m_writer;
};
