#pragma once

// The program's identity for the desktop: its window icon, and the application id that ties its
// windows to its menu entry (one icon in the menu and the task bar).
inline constexpr const char *applicationId = "org.zolanik.Zolanik";
void brandApplication();
