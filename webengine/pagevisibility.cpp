#include "webengine/pagevisibility.h"

#include "webengine/windowcover.h"

#include <QEvent>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <QWindow>

PageVisibility::PageVisibility(QWebEngineView *view, QWebEnginePage *page)
    : QObject(view), m_view(view), m_page(page)
{
    connect(WindowCover::instance(), &WindowCover::changed, this, &PageVisibility::update);
}

void PageVisibility::setSpare(bool spare)
{
    m_spare = spare;
    update();
}

bool PageVisibility::seen() const
{
    if (m_spare || !m_view->isVisible() || m_view->width() <= 0 || m_view->height() <= 0)
        return false;
    // The window's own state, not the view's: Qt shows every child of a restored window again,
    // collapsed or not. The display server's word reaches the window before its widget.
    if (!m_window || !m_window->isExposed() || m_view->window()->isMinimized() ||
        WindowCover::instance()->isCovered(m_window))
        return false;
    return !(m_window->windowStates() & Qt::WindowMinimized);
}

void PageVisibility::update()
{
    watchWindow();
    // Full screen, the page is in another view, which decides. Asked of the page: a view that gave
    // its page away would make itself a new one when asked for it.
    if (QWebEngineView::forPage(m_page) != m_view)
        return;
    const bool visible = seen();
    if (m_page->isVisible() != visible)
        m_page->setVisible(visible);
}

void PageVisibility::watchWindow()
{
    QWindow *window = m_view->window()->windowHandle();
    WindowCover::instance()->watch(window);
    if (window == m_window)
        return;
    if (m_window)
        m_window->removeEventFilter(this);
    m_window = window;
    if (m_window)
        m_window->installEventFilter(this);
}

bool PageVisibility::eventFilter(QObject *watched, QEvent *event)
{
    // Qt has already read the window's new state when the event comes. The window made anew (for
    // the engine's surface) is another window for the display server, to be watched again.
    if (watched == m_window &&
        (event->type() == QEvent::Expose || event->type() == QEvent::WindowStateChange ||
         event->type() == QEvent::PlatformSurface))
        update();
    return QObject::eventFilter(watched, event);
}
