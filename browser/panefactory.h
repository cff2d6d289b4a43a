#pragma once

#include <functional>

class BrowserPane;
class QWidget;

// Where the main window gets its panes: the real web engine pane unless a test installs its own.
using PaneFactory = std::function<BrowserPane *(QWidget *parent)>;

// Returns the previous factory; an empty factory restores the real one.
PaneFactory setPaneFactory(PaneFactory factory);
BrowserPane *createBrowserPane(QWidget *parent);
