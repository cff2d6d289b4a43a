#pragma once

#include <QString>
#include <QVariant>

class QWebEnginePage;

// Runs script in the page and waits for its result; "<no answer>" when none came within 10 s.
QVariant runPageScript(QWebEnginePage *page, const QString &script);

// What a collapsed pane's page reads as its innerWidth x innerHeight: "0x0" where the engine gives
// a page an empty size (up to 6.8), "1x1" where it keeps the last size it had (from 6.10) and the
// pane gives it one pixel.
QString collapsedPageSize();
