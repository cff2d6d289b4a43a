#pragma once

// Whether the Wayland compositor (display as in WAYLAND_DISPLAY; null: WAYLAND_DISPLAY itself)
// offers to draw the frames of its windows (the xdg-decoration protocol: KDE Plasma, Sway and
// other wlroots compositors do; GNOME and Weston do not). False when no compositor answers.
bool compositorDrawsWindowFrames(const char *display);
