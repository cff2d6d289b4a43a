#pragma once

// What the engine tests read of a real pane: the page it shows, and when that has a title.

#include <QString>

class BrowserPane;
class QWebEnginePage;

// The engine's page a real pane shows; null before its first navigation.
QWebEnginePage *pageOf(BrowserPane *pane);

// Waits until the pane's page has the title; false after 20 s.
bool showsTitle(BrowserPane *pane, const QString &title);
