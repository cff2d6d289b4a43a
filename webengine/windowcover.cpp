/*
 * Keeps the set of covered X11 windows current from the server's events, for isCovered() to read
 * and changed() to announce. A window must go through watch() first, since the filter ignores ids
 * it does not know. Events are only observed: the filter returns false throughout, so Qt still
 * handles them.
 */
#include "webengine/windowcover.h"

#include <QGuiApplication>
#include <QWindow>

#include <xcb/xcb.h>

#include <cstdlib>

WindowCover::WindowCover(QObject *parent) : QObject(parent)
{
    qGuiApp->installNativeEventFilter(this);
}

WindowCover *WindowCover::instance()
{
    static WindowCover *cover = new WindowCover(qGuiApp);
    return cover;
}

void WindowCover::watch(QWindow *window)
{
    // Only xcb's windows are X windows: another platform may still hand out an X11 interface.
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (QGuiApplication::platformName() != QLatin1String("xcb") || !x11 || !x11->connection() ||
        !window || !window->handle())
        return;
    const auto id = xcb_window_t(window->winId());
    if (m_watched.contains(id))
        return;
    m_watched.insert(id);
    // Qt does not ask for visibility events: added to what it asks for the window.
    xcb_connection_t *connection = x11->connection();
    xcb_get_window_attributes_reply_t *attributes = xcb_get_window_attributes_reply(
        connection, xcb_get_window_attributes(connection, id), nullptr);
    if (!attributes)
        return;
    // Setting the mask replaces this client's previous one whole, so Qt's own bits are carried
    // over; without them Qt would lose its input and expose events for the window.
    const uint32_t mask = attributes->your_event_mask | XCB_EVENT_MASK_VISIBILITY_CHANGE;
    std::free(attributes);
    xcb_change_window_attributes(connection, id, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(connection);
}

bool WindowCover::isCovered(const QWindow *window) const
{
    // The handle is tested first because winId() would create a native window where there is none
    // yet.
    return window && window->handle() && m_covered.contains(quint32(window->winId()));
}

bool WindowCover::nativeEventFilter(const QByteArray &type, void *message, qintptr *)
{
    if (type != "xcb_generic_event_t")
        return false;
    const auto *event = static_cast<const xcb_generic_event_t *>(message);
    xcb_window_t window = 0;
    bool covered = false;
    // The top bit marks an event sent by a client: 0x8f becomes 0x0f, a visibility event like any
    // other.
    switch (event->response_type & 0x7f) {
    case XCB_VISIBILITY_NOTIFY: {
        const auto *visibility = reinterpret_cast<const xcb_visibility_notify_event_t *>(event);
        window = visibility->window;
        covered = visibility->state == XCB_VISIBILITY_FULLY_OBSCURED;
        break;
    }
    // Unmapped (another desktop, minimised) nobody sees it either; mapped again, the server tells
    // its visibility anew.
    case XCB_UNMAP_NOTIFY:
        window = reinterpret_cast<const xcb_unmap_notify_event_t *>(event)->window;
        covered = true;
        break;
    default:
        return false;
    }
    // Only a change goes further: unmapping a window already fully obscured finds its id in the
    // set, and changed() is not emitted again.
    if (!m_watched.contains(window) || covered == m_covered.contains(window))
        return false;
    if (covered)
        m_covered.insert(window);
    else
        m_covered.remove(window);
    Q_EMIT changed();
    return false;
}
