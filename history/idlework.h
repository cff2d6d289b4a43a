#pragma once

#include <functional>

class QObject;
class QThread;

// One job at a time on a thread of its own at idle priority, so that reading the history never
// competes with the window. Forgotten once it ends; interrupted and waited for when its holder
// goes. Results go back to the holder's thread by queued calls to the holder.
class IdleWork
{
public:
    explicit IdleWork(QObject *holder) : m_holder(holder) {}
    ~IdleWork();
    IdleWork(const IdleWork &) = delete;
    IdleWork &operator=(const IdleWork &) = delete;

    bool running() const { return m_thread != nullptr; }
    // Runs job on a new thread; then ended() on the holder's thread, once the job is forgotten.
    void start(std::function<void()> job, std::function<void()> ended = {});
    // Asks the running job to stop early.
    void interrupt();
    // Asked from inside a job: whether it was asked to stop.
    static bool interrupted();

private:
    QObject *m_holder;
    QThread *m_thread = nullptr;
};
