#include "history/pendingaddresses.h"

#include "core/addresslength.h"
#include "core/addressshown.h"
#include "core/threadsleftrunning.h"
#include "history/storefailure.h"

#include <QDateTime>
#include <QSqlError>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>

struct PendingAddresses::State
{
    State(PendingAddresses *owner, std::chrono::milliseconds giveUpAfter,
          AddressWriterFactory makeWriter, const AddressQueueFile &queue)
        : owner(owner), giveUpAfter(giveUpAfter), makeWriter(std::move(makeWriter)), queue(queue)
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

namespace {

// What came of writing the first addresses waiting.
struct Written
{
    enum Outcome {
        AllDone,      // every address stored, or refused and dropped
        Busy,         // the rest waits: the store is locked or out of reach
        Refusing,     // the rest waits: the store takes no writes, and needs someone if it lasts
        NeedsSomeone, // the rest waits until someone mends the store
    };
    Outcome outcome = AllDone;
    qsizetype done = 0; // from the front: stored, or refused and dropped
    QStringList stored;
    QList<std::pair<QString, QString>> refused; // address, why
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

Written::Outcome waitingFor(StoreFailure::Reason reason)
{
    switch (reason) {
    case StoreFailure::Reason::Busy:
        return Written::Busy;
    case StoreFailure::Reason::Refusing:
        return Written::Refusing;
    case StoreFailure::Reason::NeedsSomeone:
        break;
    }
    return Written::NeedsSomeone;
}

Written writeBatch(AddressWriter &writer, const QStringList &batch)
{
    Written written;
    try {
        writer.storeOnce(batch);
        written.done = batch.size();
        written.stored = batch;
        return written;
    } catch (const StoreFailure &notNow) {
        written.outcome = waitingFor(notNow.reason());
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
        if (one.outcome != Written::AllDone) {
            written.outcome = one.outcome;
            written.failure = one.failure;
            break;
        }
    }
    return written;
}

} // namespace

// The writing thread: takes the next batch of those waiting, writes it, settles what came of it
// (the queue, the list waiting, the owner told), and reports and pauses when the rest must wait.
class PendingAddresses::Worker
{
public:
    explicit Worker(std::shared_ptr<State> state) : m_state(std::move(state)) {}

    void run()
    {
        // A connection of this thread's own: a database connection serves only the thread that
        // made it.
        std::unique_ptr<AddressWriter> writer = m_state->makeWriter();
        std::unique_lock lock(m_state->mutex);
        while (std::optional<QStringList> batch = nextBatch(lock)) {
            lock.unlock();
            m_state->writingSinceMs = QDateTime::currentMSecsSinceEpoch();
            const Written written = writeBatch(*writer, *batch);
            m_state->writingSinceMs = 0;
            if (written.done > 0)
                m_state->queue.remove(batch->mid(0, written.done));
            lock.lock();
            settle(written);
            if (written.outcome != Written::AllDone)
                reportAndPause(written, lock);
        }
        lock.unlock();
        // The connection goes on this thread, before the owner is told the thread is done.
        writer.reset();
        lock.lock();
        m_state->ended = true;
        m_state->changed.notify_all();
    }

private:
    using Clock = std::chrono::steady_clock;

    // Those waiting go together: a desk confirming fast, or a queue left by a long outage, costs
    // one statement and one rewrite of the queue per batch, not per address. None when going.
    std::optional<QStringList> nextBatch(std::unique_lock<std::mutex> &lock)
    {
        m_state->changed.wait(lock, [&] { return m_state->ending || !m_state->waiting.empty(); });
        if (m_state->ending)
            return std::nullopt;
        if (m_firstTry == Clock::time_point{})
            m_firstTry = Clock::now();
        const auto end = m_state->waiting.begin() +
                         std::min<qsizetype>(batchLimit, qsizetype(m_state->waiting.size()));
        return QStringList(m_state->waiting.begin(), end);
    }

    void settle(const Written &written)
    {
        m_state->waiting.erase(m_state->waiting.begin(), m_state->waiting.begin() + written.done);
        for (const auto &[address, why] : written.refused) {
            m_state->tell([address = address, why = why](PendingAddresses *to) {
                Q_EMIT to->failed(address, why);
            });
        }
        for (const QString &address : written.stored) {
            m_state->tell([address](PendingAddresses *to) {
                to->m_inMemoryOnly.removeOne(address);
                Q_EMIT to->stored(address);
            });
        }
        if (written.done > 0) {
            m_firstTry = m_refusingSince = {};
            m_failedTries = 0;
            m_reported = false;
        }
        if (written.outcome != Written::Refusing)
            m_refusingSince = {};
    }

    // What waits is told once: at once when someone must act, after a moment when the store takes
    // no writes, after giveUpAfter otherwise. Then the next try waits, unless this one is going.
    void reportAndPause(const Written &written, std::unique_lock<std::mutex> &lock)
    {
        const Clock::time_point now = Clock::now();
        if (m_firstTry == Clock::time_point{})
            m_firstTry = now;
        const bool refusing = written.outcome == Written::Refusing;
        if (refusing && m_refusingSince == Clock::time_point{})
            m_refusingSince = now;
        const bool needsSomeone = written.outcome == Written::NeedsSomeone;
        if (!m_reported && (needsSomeone || (refusing && now - m_refusingSince >= refusingMoment) ||
                            now - m_firstTry >= m_state->giveUpAfter)) {
            m_reported = true;
            const QString address = m_state->waiting.front();
            m_state->tell([address, failure = written.failure](PendingAddresses *to) {
                Q_EMIT to->stillWaiting(address, failure);
            });
        }
        m_state->changed.wait_for(lock, retryPause(needsSomeone, ++m_failedTries),
                                  [&] { return m_state->ending; });
    }

    const std::shared_ptr<State> m_state;
    Clock::time_point m_firstTry{};
    Clock::time_point m_refusingSince{};
    int m_failedTries = 0;
    bool m_reported = false;
};

namespace {

// What a line of the queue holds is what "GO!" would have kept of it: blanks an editor added
// around it trimmed, an empty line dropped, and a text longer than any address refused.
struct Cleaned
{
    QStringList addresses;
    QList<std::pair<QString, QString>> refused; // address, why
};

Cleaned cleaned(const AddressQueueFile &queue, const QStringList &lines)
{
    Cleaned result;
    QStringList away;
    QStringList untrimmed;
    QStringList trimmed;
    for (const QString &line : lines) {
        const QString address = line.trimmed();
        if (address.size() > maxAddressLength) {
            away.append(line);
            result.refused.append(
                {addressShown(address),
                 QStringLiteral("он длиннее любого адреса (%1 знаков, а открывается не больше %2)")
                     .arg(address.size())
                     .arg(maxAddressLength)});
        } else if (address.isEmpty() || address != line) {
            untrimmed.append(line);
            if (!address.isEmpty())
                trimmed.append(address);
        } else {
            result.addresses.append(address);
        }
    }
    result.addresses += trimmed;
    // Kept as cleaned before the lines as read go: a crash between the two keeps both at worst.
    if (trimmed.isEmpty() || queue.append(trimmed))
        away += untrimmed;
    if (!away.isEmpty())
        queue.remove(away);
    return result;
}

} // namespace

PendingAddresses::PendingAddresses(QObject *parent, std::chrono::milliseconds giveUpAfter,
                                   const QString &queuePath, AddressWriterFactory writer,
                                   const QStringList &formerQueues, const QString &server)
    : QObject(parent), m_queue(queuePath, server),
      m_state(std::make_shared<State>(this, giveUpAfter, std::move(writer), m_queue)),
      m_diskRetry(new QTimer(this))
{
    // Left where an earlier version, or the store's earlier setting, kept them: stored from here.
    for (const QString &former : formerQueues)
        m_queue.takeOver(former);
    // Lines earlier versions left without their server were confirmed for the one set then,
    // which was taken to be the one set now.
    m_queue.claimUnmarked();
    const Cleaned left = cleaned(m_queue, m_queue.read());
    m_state->waiting.assign(left.addresses.begin(), left.addresses.end());
    for (const auto &[address, why] : left.refused) {
        QMetaObject::invokeMethod(
            this, [this, address = address, why = why] { Q_EMIT failed(address, why); },
            Qt::QueuedConnection);
    }
    // A full disk frees up, a hung copy lets go: what waits in memory goes to disk without
    // waiting for the next address.
    m_diskRetry->setInterval(1000);
    connect(m_diskRetry, &QTimer::timeout, this, &PendingAddresses::writeInMemoryToDisk);
    std::thread([state = m_state] { Worker(state).run(); }).detach();
}

void PendingAddresses::writeInMemoryToDisk()
{
    if (m_inMemoryOnly.isEmpty() || m_queue.append(m_inMemoryOnly)) {
        m_inMemoryOnly.clear();
        m_diskTroubleTold = false;
        m_diskRetry->stop();
    }
}

int PendingAddresses::keepBeforeGoing()
{
    writeInMemoryToDisk();
    // Those stored meanwhile are not lost.
    std::lock_guard lock(m_state->mutex);
    return int(std::count_if(
        m_inMemoryOnly.cbegin(), m_inMemoryOnly.cend(), [this](const QString &address) {
            return std::find(m_state->waiting.cbegin(), m_state->waiting.cend(), address) !=
                   m_state->waiting.cend();
        }));
}

PendingAddresses::~PendingAddresses()
{
    // The disk may have room now; the next start stores what is on it.
    writeInMemoryToDisk();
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
        m_diskRetry->start();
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
