/*
 * Times work, reads memory figures from /proc and reports a window's first paint for the
 * benchmarks. The first-paint report is armed before the application exists: a start-up routine
 * installs an event filter on it, and the filter prints one line and then has every window closed.
 * Memory of a process tree is the sum of its members' proportional shares, so a page they share is
 * not counted in full for each. A /proc file that cannot be opened yields 0, not an error.
 */
#include "bench/benchsupport.h"

#include "tests/processes/processes.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <unistd.h>

void require(bool done, const char *what)
{
    if (done)
        return;
    std::fprintf(stderr, "set-up failed: %s\n", what);
    std::exit(2);
}

double millisecondsOf(const std::function<void()> &work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return timer.nsecsElapsed() / 1e6;
}

// Taken by value, so sorting leaves the caller's list alone. An even count averages the middle
// two: 1, 2, 4, 10 has mid 2 and gives (2 + 4) / 2 = 3.
double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    if (values.isEmpty())
        return 0;
    const qsizetype mid = values.size() / 2;
    return values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

namespace {

qint64 pssKiB(qint64 pid)
{
    QFile rollup(QStringLiteral("/proc/%1/smaps_rollup").arg(pid));
    if (!rollup.open(QIODevice::ReadOnly))
        return 0;
    // "Pss:   1234 kB" loses its four-character label and yields 1234; the colon keeps longer
    // names beginning with Pss from matching.
    for (const QByteArray &line : rollup.readAll().split('\n'))
        if (line.startsWith("Pss:"))
            return line.mid(4).trimmed().split(' ').first().toLongLong();
    return 0;
}

qint64 monotonicNs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// Mesa's GL driver (a DRI driver or its GLX or EGL vendor library) mapped into this process.
int glDriverLoaded()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray mapped = maps.readAll();
    return mapped.contains("_dri.so") || mapped.contains("libGLX_mesa") ||
           mapped.contains("libEGL_mesa");
}

// Watches paints until the first one of a shown top-level window.
class FirstPaintWatcher : public QObject
{
public:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *widget = qobject_cast<QWidget *>(watched);
        if (m_done || event->type() != QEvent::Paint || !widget || !widget->window()->isVisible())
            return false;
        m_done = true;
        // Read before the walk through /proc below, whose cost would otherwise be added to the
        // start-up time.
        const qint64 shown = monotonicNs();
        const qint64 self = ::getpid();
        std::printf("shown_ns=%lld pss_kib=%lld renderers=%d gl_driver=%d\n",
                    static_cast<long long>(shown), static_cast<long long>(processTreePssKiB(self)),
                    descendantsNamed(self, QStringLiteral("QtWebEngineProc")), glDriverLoaded());
        std::fflush(stdout);
        // Put off to the event loop, so that the paint being filtered is delivered before its
        // window closes.
        QTimer::singleShot(0, [] { QApplication::closeAllWindows(); });
        return false;
    }

private:
    bool m_done = false;
};

void installWatcher()
{
    QCoreApplication::instance()->installEventFilter(new FirstPaintWatcher);
}

} // namespace

qint64 processTreePssKiB(qint64 pid)
{
    qint64 total = 0;
    for (qint64 member : processTree(pid))
        total += pssKiB(member);
    return total;
}

int descendantsNamed(qint64 pid, const QString &name)
{
    int count = 0;
    const QList<qint64> members = processTree(pid);
    for (qsizetype i = 1; i < members.size(); ++i)
        count += commandOf(members[i]) == name;
    return count;
}

void reportFirstPaintThenQuit()
{
    // Qt runs the routine while the application object is constructed, when there is first an
    // instance to filter.
    qAddPreRoutine(installWatcher);
}

double residentMiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024;
    }
    return 0;
}

QString addressNumber(int i)
{
    // Hosts repeat after 9973 numbers but the page number does not: 9974 gives site1 and
    // page-9974.
    return QStringLiteral("http://site%1.example.org/path/page-%2.html").arg(i % 9973).arg(i);
}
