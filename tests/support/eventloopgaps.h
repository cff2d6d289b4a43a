#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <algorithm>

// The longest time the thread's event loop went without turning, while the object lives: a timer
// due every millisecond notes how late each turn came. A window that froze shows as a long gap.
class EventLoopGaps : public QObject
{
public:
    EventLoopGaps()
    {
        m_sinceLast.start();
        m_tick.setTimerType(Qt::PreciseTimer);
        m_tick.setInterval(1);
        connect(&m_tick, &QTimer::timeout, this,
                [this] { m_longestMs = std::max(m_longestMs, m_sinceLast.restart()); });
        m_tick.start();
    }

    qint64 longestMs() const { return std::max(m_longestMs, m_sinceLast.elapsed()); }
    void restart()
    {
        m_longestMs = 0;
        m_sinceLast.restart();
    }

private:
    QTimer m_tick;
    QElapsedTimer m_sinceLast;
    qint64 m_longestMs = 0;
};
