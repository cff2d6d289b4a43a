#pragma once

#include <QString>
#include <QVariant>

class QWebEnginePage;

// Runs script in the page and waits for its result; "<no answer>" when none came within 10 s.
QVariant runPageScript(QWebEnginePage *page, const QString &script);

// What a collapsed pane's page reads as its innerWidth x innerHeight: the one pixel the pane gives
// it, on every engine.
QString collapsedPageSize();
