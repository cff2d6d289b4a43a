#pragma once

#include <QWidget>

class QWebEngineView;

// A page that asked for the whole screen (a video's full-screen button): shown in a window of its
// own that fills the screen, while the main window stays as it was underneath. Escape, the page's
// own button, or closing the window ends it, and the page goes back to its pane. It never keeps the
// program running once the main window has closed.
class FullScreenWindow : public QWidget
{
    Q_OBJECT
public:
    explicit FullScreenWindow(QWebEngineView *pane);
    ~FullScreenWindow() override;
    // The pane is going (the program ends): the page is not given back to it.
    void forgetPane();

Q_SIGNALS:
    // The window was asked to close (Alt+F4, the window manager): the pane should take its page
    // back.
    void closeRequested();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    QWebEngineView *m_view;
    QWebEngineView *m_pane;
};
