/*
 * Runs one job on its own thread; when it finishes, the holder's thread clears m_thread before
 * calling ended, so ended may already start the next job.
 */
#include "history/idlework.h"

#include <QThread>

IdleWork::~IdleWork()
{
    if (!m_thread)
        return;
    m_thread->requestInterruption();
    // Interruption is only a flag the job has to poll, so this wait lasts until the job returns.
    m_thread->wait();
    delete m_thread;
}

void IdleWork::start(std::function<void()> job, std::function<void()> ended)
{
    m_thread = QThread::create(std::move(job));
    QObject::connect(m_thread, &QThread::finished, m_holder, [this, ended = std::move(ended)] {
        m_thread->deleteLater();
        m_thread = nullptr;
        if (ended)
            ended();
    });
    m_thread->start(QThread::IdlePriority);
}

void IdleWork::interrupt()
{
    if (m_thread)
        m_thread->requestInterruption();
}

bool IdleWork::interrupted()
{
    return QThread::currentThread()->isInterruptionRequested();
}
