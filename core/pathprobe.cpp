#include "core/pathprobe.h"

#include "core/threadsleftrunning.h"

#include <QFile>
#include <QHash>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <sys/stat.h>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// A look on a local disk takes a few microseconds, less than waking a thread that sleeps: the
// caller waits awake this long before it sleeps, and a looker this long for the next look (a click
// makes several in a row).
constexpr auto callerAwake = std::chrono::microseconds(20);
constexpr auto lookerAwake = std::chrono::microseconds(100);

struct Look
{
    QString path;
    QByteArray encoded;
    Clock::time_point started = Clock::now();
    std::atomic<bool> done{false};
};

// A looking thread, started at the first look and kept for the next: a thread started for each
// look cost more than the look.
struct Looker
{
    std::condition_variable handed;
    std::shared_ptr<Look> look;
    std::atomic<bool> hasLook{false};
};

struct Looks
{
    std::mutex mutex;
    std::condition_variable answered;
    QHash<QString, std::shared_ptr<Look>> running;
    // Those waiting for a look. One stuck on a server that stopped is not among them until its look
    // comes back, so that looks at other paths never queue behind it: they get a looker of their
    // own, and one that comes back to find another waiting goes.
    std::vector<Looker *> idle;
};

// Never destroyed: a looker may come back, or wait, while the process ends.
Looks &looks()
{
    static auto *all = new Looks;
    return *all;
}

void awakeUntil(const std::atomic<bool> &flag, Clock::duration awhile)
{
    const auto until = Clock::now() + awhile;
    while (!flag.load(std::memory_order_acquire) && Clock::now() < until)
        std::this_thread::yield();
}

void lookOn(Looks &all, Looker *looker)
{
    std::unique_lock lock(all.mutex);
    for (;;) {
        const std::shared_ptr<Look> look = std::move(looker->look);
        looker->hasLook = false;
        lock.unlock();
        struct stat status = {};
        ::stat(look->encoded.constData(), &status);
        lock.lock();
        look->done.store(true, std::memory_order_release);
        if (all.running.value(look->path) == look)
            all.running.remove(look->path);
        all.answered.notify_all();
        if (!all.idle.empty()) {
            delete looker;
            return;
        }
        all.idle.push_back(looker);
        lock.unlock();
        awakeUntil(looker->hasLook, lookerAwake);
        lock.lock();
        looker->handed.wait(lock, [looker] { return looker->look != nullptr; });
    }
}

// Called with all.mutex held.
void hand(Looks &all, const std::shared_ptr<Look> &look)
{
    if (!all.idle.empty()) {
        Looker *looker = all.idle.back();
        all.idle.pop_back();
        looker->look = look;
        looker->hasLook.store(true, std::memory_order_release);
        looker->handed.notify_one();
        return;
    }
    auto *looker = new Looker;
    looker->look = look;
    looker->hasLook = true;
    std::thread([&all, looker] { lookOn(all, looker); }).detach();
}

} // namespace

bool pathAnswers(const QString &path, int waitMs)
{
    Looks &all = looks();
    std::unique_lock lock(all.mutex);
    std::shared_ptr<Look> look = all.running.value(path);
    if (!look) {
        look = std::make_shared<Look>();
        look->path = path;
        look->encoded = QFile::encodeName(path);
        all.running.insert(path, look);
        hand(all, look);
        lock.unlock();
        awakeUntil(look->done,
                   std::min<Clock::duration>(callerAwake, std::chrono::milliseconds(waitMs)));
        lock.lock();
    }
    const auto until = look->started + std::chrono::milliseconds(waitMs);
    if (!all.answered.wait_until(lock, until, [&look] { return look->done.load(); })) {
        noteThreadLeftRunning();
        return false;
    }
    return true;
}
