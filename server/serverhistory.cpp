#include "server/serverhistory.h"

#include "core/threadsleftrunning.h"
#include "server/servermessages.h"
#include "server/serverreader.h"

#include <QDateTime>
#include <QThread>

#include <algorithm>

namespace {

// A statement that has not come back in this long counts as a server that stopped answering: the
// connection's own waits do not end one whose peer keeps acknowledging and sends nothing.
constexpr qint64 stallLimitMs = 8000;
// A link that is only slow makes every call long: twice the slowest recent call that came back,
// up to this, before the server counts as not answering.
constexpr qint64 slowLinkLimitMs = 60000;

} // namespace

ServerHistory::ServerHistory(ServerSetting setting, QObject *parent)
    : QObject(parent), m_setting(std::move(setting)),
      m_callStarted(std::make_shared<std::atomic<qint64>>(0))
{
    m_stallCheck.setInterval(1000);
    connect(&m_stallCheck, &QTimer::timeout, this, &ServerHistory::checkForStall);
}

ServerHistory::~ServerHistory()
{
    if (!m_thread)
        return;
    m_thread->quit();
    // A statement on a server that stopped answering may not end for long; the thread and its
    // reader are then left to the end of the process.
    if (!m_thread->wait(QDeadlineTimer(500))) {
        noteThreadLeftRunning();
        disconnect(m_reader, nullptr, this, nullptr);
        m_thread->setParent(nullptr);
    }
}

void ServerHistory::start()
{
    if (m_thread)
        return;
    m_thread = new QThread(this);
    m_thread->setObjectName(QStringLiteral("ServerHistory"));
    m_reader = new ServerReader(m_setting, m_callStarted);
    m_reader->moveToThread(m_thread);
    connect(m_thread, &QThread::finished, m_reader, &QObject::deleteLater);
    connect(m_reader, &ServerReader::indexRead, this, &ServerHistory::indexRead);
    connect(m_reader, &ServerReader::added, this, &ServerHistory::added);
    connect(m_reader, &ServerReader::reachable, this, [this] { readerReaches(true, {}); });
    connect(m_reader, &ServerReader::outOfReach, this,
            [this](const QString &why) { readerReaches(false, why); });
    connect(m_reader, &ServerReader::fault, this, [this](const QString &message) {
        readerReaches(false, message);
        Q_EMIT fault(message);
    });
    m_thread->start(QThread::LowPriority);
    QMetaObject::invokeMethod(m_reader, &ServerReader::begin);
    m_stallCheck.start();
}

void ServerHistory::readIndexAgain()
{
    if (m_reader)
        QMetaObject::invokeMethod(m_reader, &ServerReader::readIndexAgain);
}

void ServerHistory::watchWriting(std::function<qint64()> writingSinceMs)
{
    m_writingSinceMs = std::move(writingSinceMs);
}

void ServerHistory::writingFails(const QString &why)
{
    m_writingFailure = why;
    tellReachability();
}

void ServerHistory::writingWorks()
{
    if (m_writingFailure.isEmpty())
        return;
    m_writingFailure.clear();
    tellReachability();
}

void ServerHistory::readerReaches(bool reaches, const QString &why)
{
    m_readerReaches = reaches;
    m_readerWhy = why;
    tellReachability();
}

// A statement that has not come back, the reader's or the writer's.
void ServerHistory::checkForStall()
{
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    // A call that came back since the last check took about this long; the slowest recent one
    // counts, less and less as quicker ones follow.
    if (const qint64 started = *m_callStarted; started != m_watchedCall) {
        if (m_watchedCall != 0)
            m_slowestRecentMs = std::max(now - m_watchedCall, m_slowestRecentMs * 3 / 4);
        m_watchedCall = started;
    }
    const qint64 limit = std::clamp(2 * m_slowestRecentMs, stallLimitMs, slowLinkLimitMs);
    const auto stalled = [now, limit](qint64 since) { return since != 0 && now - since > limit; };
    m_stalled = stalled(*m_callStarted) || (m_writingSinceMs && stalled(m_writingSinceMs()));
    tellReachability();
}

void ServerHistory::tellReachability()
{
    const bool reachable = m_readerReaches && !m_stalled && m_writingFailure.isEmpty();
    const QString why = !m_readerReaches ? m_readerWhy
                        : m_stalled      ? serverNotAnswering(m_setting.name)
                                         : m_writingFailure;
    if (reachable == m_reachable && why == m_toldWhy)
        return;
    m_reachable = reachable;
    m_toldWhy = why;
    Q_EMIT reachabilityChanged(reachable, why);
}
