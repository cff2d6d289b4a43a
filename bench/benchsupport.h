#pragma once

#include <QString>

#include <functional>

class QWidget;

// A measurement whose set-up did not come about (a window never shown, an index never built)
// measures nothing: says what failed and exits, for the driver to count the failure.
void require(bool done, const char *what);

// Milliseconds taken by work.
double millisecondsOf(const std::function<void()> &work);
double median(QList<double> values);

// The i-th address of a benchmark's history: spread over many hosts, each address of its own, as
// years of typing leave them.
QString addressNumber(int i);
// The resident memory of this process, in MiB.
double residentMiB();
// Proportional set size, in KiB, of this process and all its descendants.
qint64 processTreePssKiB(qint64 pid);
// How many descendants of the process run the given command name.
int descendantsNamed(qint64 pid, const QString &command);

// Once the application exists, waits for the first paint of the first visible top-level window,
// then prints "shown_ns=<CLOCK_MONOTONIC ns> pss_kib=<...> renderers=<...>" on stdout and closes
// every window. For start-up probes.
void reportFirstPaintThenQuit();
