#pragma once

#include <QWebEnginePage>

// Asks the user, in Russian and naming the site, whether a page may use what it asks for
// (notifications, location, camera, microphone, screen, mouse lock). The question does not block
// the window; closing it, or the page going away meanwhile, is a refusal.
void askForPermission(QWebEnginePage *page, const QUrl &origin, QWebEnginePage::Feature feature);
