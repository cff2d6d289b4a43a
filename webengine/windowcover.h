#pragma once

#include <QAbstractNativeEventFilter>
#include <QObject>
#include <QSet>

class QWindow;

// Whether the display server says a window is covered whole by other windows. Only X11 without a
// compositor says so, when asked for a window: with a compositor every window counts as uncovered,
// and under Wayland nothing tells, so a window there is never taken for covered.
class WindowCover : public QObject, public QAbstractNativeEventFilter
{
    Q_OBJECT
public:
    static WindowCover *instance();

    // Has the server tell of the window's cover from now on.
    void watch(QWindow *window);
    bool isCovered(const QWindow *window) const;

    bool nativeEventFilter(const QByteArray &type, void *message, qintptr *result) override;

Q_SIGNALS:
    void changed();

private:
    explicit WindowCover(QObject *parent);

    QSet<quint32> m_watched;
    QSet<quint32> m_covered;
};
