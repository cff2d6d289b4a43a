#pragma once

class EngineView;
class QWidget;

// One hidden view whose renderer process is started ahead of need, so that a pane's first page
// waits neither for the engine's one-time set-up of a view nor for a process to start. A pane takes
// it; the next one is readied once that pane's page has loaded, so one spare exists at a time,
// never one per pane.
namespace SpareView {

// Readies a spare inside window, unless one is ready; later spares go into the same window.
void prepare(QWidget *window);
// Readies the next spare in the window of the last one; nothing before the first prepare().
void prepareNext();
// The ready spare, moved into parent; null when there is none.
EngineView *take(QWidget *parent);

} // namespace SpareView
