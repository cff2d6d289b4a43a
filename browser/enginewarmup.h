#pragma once

#include <functional>

class QWidget;

// Readies the web engine in the background once the window has been painted: the module, the
// profile and a spare renderer, each in a step of its own on the event loop, so that the window
// answers between steps and the first page does not wait for the engine to start. A click that
// comes first is served at once; whatever it needs that is not ready yet is made then. A failure
// here is left for the first page to report. whenReady runs once all is ready, unless a step
// failed.
void warmUpEngineAfterFirstPaint(QWidget *window, std::function<void()> whenReady = {});
