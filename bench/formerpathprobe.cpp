/*
 * Finds out whether a stat of a path returns within a time limit, whatever its result, so a
 * missing path also counts as answered. The stat runs in a detached thread, and callers asking
 * about the same path meanwhile share its look.
 */
#include "bench/formerpathprobe.h"

#include <QFile>
#include <QHash>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <sys/stat.h>
#include <thread>

namespace {

struct Look
{
    std::chrono::steady_clock::time_point started = std::chrono::steady_clock::now();
    bool done = false;
};

struct Looks
{
    std::mutex mutex;
    std::condition_variable answered;
    QHash<QString, std::shared_ptr<Look>> running;
};

Looks &looks()
{
    // Never destroyed, because a detached thread may still need the mutex while the process exits.
    static auto *all = new Looks;
    return *all;
}

} // namespace

bool formerPathAnswers(const QString &path, int waitMs)
{
    Looks &all = looks();
    std::unique_lock lock(all.mutex);
    std::shared_ptr<Look> look = all.running.value(path);
    if (!look) {
        look = std::make_shared<Look>();
        all.running.insert(path, look);
        std::thread([path, look, &all] {
            struct stat status = {};
            ::stat(QFile::encodeName(path).constData(), &status);
            std::lock_guard done(all.mutex);
            look->done = true;
            if (all.running.value(path) == look)
                all.running.remove(path);
            all.answered.notify_all();
        }).detach();
    }
    // Counted from the look's start: with waitMs 100, joining a look 80 ms old waits at most 20 ms
    // more.
    const auto until = look->started + std::chrono::milliseconds(waitMs);
    return all.answered.wait_until(lock, until, [&look] { return look->done; });
}
