#include "history/pendingaddresses.h"

#include "history/addressstore.h"
#include "history/adoconnection.h"
#include "history/adoquery.h"

#include <QSqlError>

PendingAddresses::PendingAddresses(QObject *parent, std::chrono::milliseconds giveUpAfter,
                                   const QString &queuePath, AddressWriterFactory writer)
    : QObject(parent), m_giveUpAfter(giveUpAfter), m_makeWriter(std::move(writer)),
      m_queue(queuePath)
{
    const QStringList left = m_queue.read();
    m_waiting.assign(left.begin(), left.end());
    m_writer = std::thread([this] { writeWhileRunning(); });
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

QString PendingAddresses::defaultQueuePath()
{
    return AddressQueueFile::pathFor(AdoConnection::dataSourcePath());
}

bool PendingAddresses::keep(const QString &address)
{
    const bool onDisk = m_queue.append(address);
    {
        std::lock_guard lock(m_mutex);
        m_waiting.push_back(address);
    }
    m_changed.notify_all();
    return onDisk;
}

bool PendingAddresses::idle() const
{
    std::lock_guard lock(m_mutex);
    return m_waiting.empty() && !m_writing;
}

namespace {

class FileAddressWriter : public AddressWriter
{
public:
    explicit FileAddressWriter(int busyTimeoutMs)
        : m_connection(busyTimeoutMs), m_query(QStringLiteral("ADOQ1"), m_connection)
    {
    }
    // Looked up and added in one transaction: two copies storing the same address leave one row.
    void storeOnce(const QString &address) override
    {
        // A database that cannot be opened now (locked, missing, being replaced) may be later.
        try {
            m_connection.open();
        } catch (const Exception &notNow) {
            throw StoreBusy(notNow.message());
        }
        QSqlDatabase db = m_connection.database();
        if (!db.transaction())
            throwStoreFailure(db.lastError(), db.lastError().text());
        try {
            if (!FindAddress(m_query, address))
                AddAddress(m_query, address);
            if (!db.commit())
                throwStoreFailure(db.lastError(), db.lastError().text());
        } catch (...) {
            db.rollback();
            throw;
        }
    }

private:
    AdoConnection m_connection;
    AdoQuery m_query;
};

} // namespace

AddressWriterFactory fileAddressWriter(int busyTimeoutMs)
{
    return [busyTimeoutMs] { return std::make_unique<FileAddressWriter>(busyTimeoutMs); };
}

void PendingAddresses::writeWhileRunning()
{
    // A connection of this thread's own: a database connection serves only the thread that made it.
    const std::unique_ptr<AddressWriter> writer = m_makeWriter();
    using Clock = std::chrono::steady_clock;
    constexpr std::chrono::milliseconds pause{250};
    std::unique_lock lock(m_mutex);
    Clock::time_point firstTry{};
    bool reported = false;
    for (;;) {
        m_changed.wait(lock, [this] { return m_ending || !m_waiting.empty(); });
        if (m_ending)
            return;
        const QString address = m_waiting.front();
        m_writing = true;
        if (firstTry == Clock::time_point{})
            firstTry = Clock::now();
        lock.unlock();
        QString failure;
        bool busy = false;
        try {
            writer->storeOnce(address);
        } catch (const StoreBusy &notNow) {
            busy = true;
            failure = notNow.message();
        } catch (const Exception &refused) {
            failure = refused.message();
        }
        if (!busy)
            m_queue.remove(address);
        lock.lock();
        m_writing = false;
        if (busy) {
            if (!reported && Clock::now() - firstTry >= m_giveUpAfter) {
                reported = true;
                QMetaObject::invokeMethod(
                    this, [this, address, failure] { Q_EMIT stillWaiting(address, failure); });
            }
            // The lock is another process's: tried again shortly, unless this one is going.
            m_changed.wait_for(lock, pause, [this] { return m_ending; });
            continue;
        }
        m_waiting.pop_front();
        firstTry = {};
        reported = false;
        if (failure.isEmpty())
            QMetaObject::invokeMethod(this, [this, address] { Q_EMIT stored(address); });
        else
            QMetaObject::invokeMethod(
                this, [this, address, failure] { Q_EMIT failed(address, failure); });
    }
}
