#pragma once

#include <QWebEnginePage>

// Asks the user, in Russian and naming the site, whether a page may use what it asks for
// (notifications, location, camera, microphone, screen, mouse lock, the clipboard, the computer's
// fonts). The question does not block the window; closing it, or the page going away meanwhile,
// is a refusal. An answer holds for the one request: none is kept (see sharedWebProfile). Qt 6.8
// asks through QWebEnginePermission, 6.4 through the page's features.
void askForPermissions(QWebEnginePage *page);
