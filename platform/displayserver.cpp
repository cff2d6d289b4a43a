/*
 * Puts one question to a display server over a short-lived connection of its own, closed again
 * before the answer is returned. The Wayland query gets its answer through registry callbacks that
 * run inside the round trip, while the X query sends its requests and then waits for the replies.
 * When no server answers, the first says false and the second true.
 */
#include "platform/displayserver.h"

#include <wayland-client.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <initializer_list>

namespace {

void announced(void *data, wl_registry *, uint32_t, const char *interface, uint32_t)
{
    // data is the caller's flag, handed over with the listener; it is only ever set, so globals
    // announced later cannot clear it.
    if (std::strcmp(interface, "zxdg_decoration_manager_v1") == 0)
        *static_cast<bool *>(data) = true;
}

void withdrawn(void *, wl_registry *, uint32_t) {}

const wl_registry_listener registryListener = {announced, withdrawn};

} // namespace

bool compositorDrawsWindowFrames(const char *display)
{
    wl_display *connection = wl_display_connect(display);
    if (!connection)
        return false;
    bool offered = false;
    wl_registry *registry = wl_display_get_registry(connection);
    wl_registry_add_listener(registry, &registryListener, &offered);
    // One round trip: the compositor announces every global before it answers.
    const bool answered = wl_display_roundtrip(connection) >= 0;
    wl_registry_destroy(registry);
    wl_display_disconnect(connection);
    return answered && offered;
}

bool xServerRendersDirectly(const char *display)
{
    xcb_connection_t *connection = xcb_connect(display, nullptr);
    // xcb_connect returns an object even when it fails, and that object must be disconnected as
    // well.
    if (xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        return true; // no answer: the device decides
    }
    // Both asked before either answer is awaited: one round trip.
    const xcb_query_extension_cookie_t dri3 = xcb_query_extension(connection, 4, "DRI3");
    const xcb_query_extension_cookie_t dri2 = xcb_query_extension(connection, 4, "DRI2");
    bool direct = false;
    // Both replies are fetched even when the first says yes, since each is allocated by xcb and
    // freed here; a null reply counts as not offered.
    for (const xcb_query_extension_cookie_t &cookie : {dri3, dri2}) {
        if (xcb_query_extension_reply_t *reply =
                xcb_query_extension_reply(connection, cookie, nullptr)) {
            direct = direct || reply->present;
            free(reply);
        }
    }
    xcb_disconnect(connection);
    return direct;
}
