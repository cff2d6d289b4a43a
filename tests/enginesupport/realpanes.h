#pragma once

// The real pane as the engine tests set it up: for the main window, or alone in a window.

#include "browser/panefactory.h"

#include <QSize>
#include <QWidget>

class BrowserPane;
class QWebEngineView;
class WebEnginePane;

// Web engine panes, for the main window a test builds.
PaneFactory realPanes();
// The engine's view of a real pane; null before its first navigation.
QWebEngineView *viewOf(BrowserPane *pane);

// A window holding one real pane, shown (the test waits until it is exposed).
class PaneWindow : public QWidget
{
    Q_OBJECT
public:
    static constexpr QSize paneSize{770, 440};

    PaneWindow();
    WebEnginePane *pane() const { return m_pane; }
    // As the main window collapses a pane it hides, and shows it again whole.
    void collapsePane();
    void showPane();

private:
    WebEnginePane *m_pane;
};
