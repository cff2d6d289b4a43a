#include "history/pendingaddresses.h"

#include "history/addressstore.h"
#include "history/adoconnection.h"
#include "history/adoquery.h"

PendingAddresses::PendingAddresses(QObject *parent, std::chrono::milliseconds giveUpAfter)
    : QObject(parent), m_giveUpAfter(giveUpAfter), m_writer([this] { writeWhileRunning(); })
{
}

PendingAddresses::~PendingAddresses()
{
    {
        std::lock_guard lock(m_mutex);
        m_ending = true;
    }
    m_changed.notify_all();
    m_writer.join();
}

void PendingAddresses::keep(const QString &address)
{
    {
        std::lock_guard lock(m_mutex);
        m_waiting.push_back(address);
    }
    m_changed.notify_all();
}

bool PendingAddresses::idle() const
{
    std::lock_guard lock(m_mutex);
    return m_waiting.empty() && !m_writing;
}

void PendingAddresses::writeWhileRunning()
{
    // A connection of this thread's own: a database connection serves only the thread that made it.
    AdoConnection connection;
    AdoQuery query(QStringLiteral("ADOQ1"), connection);
    using Clock = std::chrono::steady_clock;
    constexpr std::chrono::milliseconds pause{250};
    std::unique_lock lock(m_mutex);
    Clock::time_point firstTry{};
    for (;;) {
        m_changed.wait(lock, [this] { return m_ending || !m_waiting.empty(); });
        if (m_waiting.empty())
            return;
        const QString address = m_waiting.front();
        m_writing = true;
        if (firstTry == Clock::time_point{})
            firstTry = Clock::now();
        lock.unlock();
        QString failure;
        bool done = true;
        try {
            if (!FindAddress(query, address))
                AddAddress(query, address);
        } catch (const StoreBusy &busy) {
            done = Clock::now() - firstTry >= m_giveUpAfter;
            failure = done ? busy.message() : QString();
        } catch (const Exception &refused) {
            failure = refused.message();
        }
        lock.lock();
        m_writing = false;
        if (!done) {
            // The lock is another copy's: try again shortly, whether or not this one is ending.
            m_changed.wait_for(lock, pause);
            continue;
        }
        m_waiting.pop_front();
        firstTry = {};
        if (failure.isEmpty())
            QMetaObject::invokeMethod(this, [this, address] { Q_EMIT stored(address); });
        else
            QMetaObject::invokeMethod(
                this, [this, address, failure] { Q_EMIT failed(address, failure); });
    }
}
