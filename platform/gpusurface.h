#pragma once

class QWidget;

// Gives a top-level window, before it is first shown, the GPU surface that web content needs.
// Without it Qt re-creates the native window when the first web view appears inside: the window
// flickers, forgets its restored size and the first page waits for the new window.
// Does nothing when drawing in software, and on platforms without windows of their own (offscreen,
// minimal).
void giveGpuSurface(QWidget *window);
