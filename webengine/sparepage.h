#pragma once

class PanePage;
class QObject;

// One page whose renderer process is started ahead of need, so that a pane's first page does not
// wait for a process to start. A pane takes it; the next one is readied once that pane's page has
// loaded, so one spare exists at a time, never one per pane.
namespace SparePage {

// Readies a spare, owned by owner, unless one is ready; later spares get the same owner.
void prepare(QObject *owner);
// Readies the next spare for the owner of the last one; nothing before the first prepare().
void prepareNext();
// The ready spare, now the caller's; null when there is none.
PanePage *take();

} // namespace SparePage
