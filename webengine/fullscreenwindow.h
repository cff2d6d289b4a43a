#pragma once

#include <QWidget>

class QWebEngineView;

// A page that asked for the whole screen (a video's full-screen button): shown in a window of its
// own that fills the screen, while the main window stays as it was underneath. Escape, or the
// page's own button, ends it, and the page goes back to its pane.
class FullScreenWindow : public QWidget
{
    Q_OBJECT
public:
    explicit FullScreenWindow(QWebEngineView *pane);
    ~FullScreenWindow() override;

private:
    QWebEngineView *m_view;
    QWebEngineView *m_pane;
};
