#pragma once

#include <QObject>
#include <QPointer>

class QWebEnginePage;
class QWebEngineView;
class QWindow;

// Tells a view's page whether anyone can see it, as a browser tells a background tab: a page whose
// view is collapsed (no width or no height), hidden, in a minimised window or in one the display
// server does not show (another desktop, unmapped) or says is covered whole by others reads
// "hidden", and the engine throttles its timers and pauses what it pauses for hidden pages. The
// page keeps running and loaded: nothing is frozen or discarded. A spare view's page is hidden
// whatever the view's size. While the page is shown elsewhere (full screen) it is left alone.
class PageVisibility : public QObject
{
    Q_OBJECT
public:
    PageVisibility(QWebEngineView *view, QWebEnginePage *page);

    void setSpare(bool spare);
    // Reads the view and its window again; the view calls it after its own show, hide and resize.
    void update();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool seen() const;
    void watchWindow();

    QWebEngineView *m_view;
    QWebEnginePage *m_page;
    QPointer<QWindow> m_window;
    bool m_spare = false;
};
