#include "history/pendingaddresses.h"

#include "core/threadsleftrunning.h"
#include "history/addressstore.h"
#include "history/adoconnection.h"
#include "history/adoquery.h"

#include <QDateTime>
#include <QSqlError>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

struct PendingAddresses::State
{
    State(PendingAddresses *owner, std::chrono::milliseconds giveUpAfter,
          AddressWriterFactory makeWriter, const QString &queuePath)
        : owner(owner), giveUpAfter(giveUpAfter), makeWriter(std::move(makeWriter)),
          queue(queuePath)
    {
    }

    // Posts a signal of the owner's unless it is gone; called with the mutex held, so that the
    // owner cannot go between the check and the post.
    template <typename Emit> void tell(Emit emit)
    {
        if (PendingAddresses *const to = owner)
            QMetaObject::invokeMethod(to, [to, emit] { emit(to); });
    }

    PendingAddresses *owner;
    const std::chrono::milliseconds giveUpAfter;
    const AddressWriterFactory makeWriter;
    const AddressQueueFile queue;
    std::mutex mutex;
    std::condition_variable changed;
    // Addresses leave it only once written: while a batch is written, it is still here.
    std::deque<QString> waiting;
    std::atomic<qint64> writingSinceMs{0};
    bool ending = false;
    bool ended = false;
};

PendingAddresses::PendingAddresses(QObject *parent, std::chrono::milliseconds giveUpAfter,
                                   const QString &queuePath, AddressWriterFactory writer,
                                   const QStringList &formerQueues)
    : QObject(parent), m_queue(queuePath),
      m_state(std::make_shared<State>(this, giveUpAfter, std::move(writer), queuePath))
{
    // Left where an earlier version, or the store's earlier setting, kept them: stored from here.
    for (const QString &former : formerQueues)
        m_queue.takeOver(former);
    const QStringList left = m_queue.read();
    m_state->waiting.assign(left.begin(), left.end());
    std::thread([state = m_state] { writeWhileRunning(state); }).detach();
}

PendingAddresses::~PendingAddresses()
{
    // The disk may have room now; the next start stores what is on it.
    if (!m_inMemoryOnly.isEmpty())
        m_queue.append(m_inMemoryOnly);
    std::unique_lock lock(m_state->mutex);
    m_state->ending = true;
    m_state->owner = nullptr;
    m_state->changed.notify_all();
    // A statement on db1.mdb ends within its busy wait; one on a server that stopped answering
    // may not end for long. What is still waiting is on disk either way.
    if (!m_state->changed.wait_for(lock, std::chrono::milliseconds(500),
                                   [this] { return m_state->ended; }))
        noteThreadLeftRunning();
}

QString PendingAddresses::defaultQueuePath()
{
    return AddressQueueFile::besideDatabase(AdoConnection::dataSourcePath());
}

QStringList PendingAddresses::defaultFormerQueues()
{
    return {AddressQueueFile::formerPathFor(AdoConnection::dataSourcePath())};
}

bool PendingAddresses::keep(const QString &address)
{
    // Those the disk could not take before go first, in the order they were confirmed.
    QString why;
    const bool onDisk = m_queue.append(m_inMemoryOnly + QStringList{address}, &why);
    if (onDisk) {
        m_inMemoryOnly.clear();
        m_diskTroubleTold = false;
    } else {
        m_inMemoryOnly.append(address);
        if (!std::exchange(m_diskTroubleTold, true))
            Q_EMIT onlyInMemory(address, why);
    }
    {
        std::lock_guard lock(m_state->mutex);
        m_state->waiting.push_back(address);
    }
    m_state->changed.notify_all();
    return onDisk;
}

qint64 PendingAddresses::writingSinceMs() const
{
    return m_state->writingSinceMs;
}

bool PendingAddresses::idle() const
{
    std::lock_guard lock(m_state->mutex);
    return m_state->waiting.empty();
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
    void storeOnce(const QStringList &addresses) override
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
            for (const QString &address : addresses) {
                if (!FindAddress(m_query, address))
                    AddAddress(m_query, address);
            }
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

namespace {

// What came of writing the first addresses waiting.
struct Written
{
    qsizetype done = 0; // from the front: stored, or refused and dropped
    QStringList stored;
    QList<std::pair<QString, QString>> refused; // address, why
    bool busy = false; // the rest waits: the store is locked or out of reach
    bool needsSomeone = false;
    bool refusesWrites = false; // needs someone if it lasts
    QString failure;
};

// At most this many addresses go in one statement.
constexpr qsizetype batchLimit = 256;

// A store that takes no writes for this long needs someone to mend it.
constexpr std::chrono::seconds refusingMoment{3};

// How long to wait before the next try after the given number of failed ones in a row: a lock is
// usually freed soon, a server comes back in seconds, and a fault waits for someone to act, so
// tries begin often and grow rarer, never rarer than the longest pause.
std::chrono::milliseconds retryPause(bool needsSomeone, int failedTries)
{
    const std::chrono::milliseconds first{needsSomeone ? 2000 : 250};
    const std::chrono::milliseconds longest{needsSomeone ? 8000 : 4000};
    const int doublings = std::min(failedTries - 1, 8);
    return std::min(longest, first * (1 << std::max(0, doublings)));
}

Written writeBatch(AddressWriter &writer, const QStringList &batch)
{
    Written written;
    try {
        writer.storeOnce(batch);
        written.done = batch.size();
        written.stored = batch;
        return written;
    } catch (const StoreFault &fault) {
        written.busy = written.needsSomeone = true;
        written.failure = fault.message();
        return written;
    } catch (const StoreRefusesWrites &notNow) {
        written.busy = written.refusesWrites = true;
        written.failure = notNow.message();
        return written;
    } catch (const StoreBusy &notNow) {
        written.busy = true;
        written.failure = notNow.message();
        return written;
    } catch (const Exception &refused) {
        if (batch.size() == 1) {
            written.done = 1;
            written.refused.append({batch.first(), refused.message()});
            return written;
        }
    }
    // One of them is refused, and none was stored: each on its own tells which.
    for (const QString &address : batch) {
        const Written one = writeBatch(writer, {address});
        written.done += one.done;
        written.stored += one.stored;
        written.refused += one.refused;
        if (one.busy) {
            written.busy = true;
            written.needsSomeone = one.needsSomeone;
            written.refusesWrites = one.refusesWrites;
            written.failure = one.failure;
            break;
        }
    }
    return written;
}

} // namespace

void PendingAddresses::writeWhileRunning(const std::shared_ptr<State> &state)
{
    // A connection of this thread's own: a database connection serves only the thread that made it.
    std::unique_ptr<AddressWriter> writer = state->makeWriter();
    using Clock = std::chrono::steady_clock;
    std::unique_lock lock(state->mutex);
    Clock::time_point firstTry{};
    Clock::time_point refusingSince{};
    int failedTries = 0;
    bool reported = false;
    for (;;) {
        state->changed.wait(lock, [&] { return state->ending || !state->waiting.empty(); });
        if (state->ending)
            break;
        // Those waiting go together: a desk confirming fast, or a queue left by a long outage,
        // costs one statement and one rewrite of the queue per batch, not per address.
        const QStringList batch(
            state->waiting.begin(),
            state->waiting.begin() +
                std::min<qsizetype>(batchLimit, qsizetype(state->waiting.size())));
        if (firstTry == Clock::time_point{})
            firstTry = Clock::now();
        lock.unlock();
        state->writingSinceMs = QDateTime::currentMSecsSinceEpoch();
        const Written written = writeBatch(*writer, batch);
        state->writingSinceMs = 0;
        const QStringList done = batch.mid(0, written.done);
        if (!done.isEmpty())
            state->queue.remove(done);
        lock.lock();
        state->waiting.erase(state->waiting.begin(), state->waiting.begin() + written.done);
        for (const auto &[address, why] : written.refused) {
            state->tell([address = address, why = why](PendingAddresses *to) {
                Q_EMIT to->failed(address, why);
            });
        }
        for (const QString &address : written.stored) {
            state->tell([address](PendingAddresses *to) {
                to->m_inMemoryOnly.removeOne(address);
                Q_EMIT to->stored(address);
            });
        }
        if (written.done > 0) {
            firstTry = refusingSince = {};
            failedTries = 0;
            reported = false;
        }
        if (!written.refusesWrites)
            refusingSince = {};
        if (written.busy) {
            const Clock::time_point now = Clock::now();
            if (firstTry == Clock::time_point{})
                firstTry = now;
            if (written.refusesWrites && refusingSince == Clock::time_point{})
                refusingSince = now;
            const bool refusingLong =
                written.refusesWrites && now - refusingSince >= refusingMoment;
            if (!reported &&
                (written.needsSomeone || refusingLong || now - firstTry >= state->giveUpAfter)) {
                reported = true;
                const QString address = state->waiting.front();
                state->tell([address, failure = written.failure](PendingAddresses *to) {
                    Q_EMIT to->stillWaiting(address, failure);
                });
            }
            // The lock is another process's, the server may answer again: tried again, less
            // often the longer it lasts, unless this one is going.
            state->changed.wait_for(lock, retryPause(written.needsSomeone, ++failedTries),
                                    [&] { return state->ending; });
        }
    }
    lock.unlock();
    // The connection goes on this thread, before the owner is told the thread is done.
    writer.reset();
    lock.lock();
    state->ended = true;
    state->changed.notify_all();
}
