#pragma once

// What the display server offers, asked before Qt connects to it.

// Whether the X server (display as in DISPLAY; null: DISPLAY itself) offers DRI3 or DRI2. Xvfb,
// Xvnc and other servers without a GPU of their own offer neither; Mesa then emulates OpenGL in
// software whatever the machine has. True when the server cannot be reached: the device then
// decides.
bool xServerRendersDirectly(const char *display);

// Whether the Wayland compositor (display as in WAYLAND_DISPLAY; null: WAYLAND_DISPLAY itself)
// offers to draw the frames of its windows (the xdg-decoration protocol: KDE Plasma, Sway and
// other wlroots compositors do; GNOME and Weston do not). False when no compositor answers.
bool compositorDrawsWindowFrames(const char *display);
