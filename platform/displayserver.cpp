#include "platform/waylandframes.h"

#include <wayland-client.h>

#include <cstring>

namespace {

void announced(void *data, wl_registry *, uint32_t, const char *interface, uint32_t)
{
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
