#pragma once

#include <QString>
#include <QVariant>

class QWebEnginePage;

// Runs script in the page and waits for its result; "<no answer>" when none came within 10 s.
QVariant runPageScript(QWebEnginePage *page, const QString &script);
