#pragma once

#include <QString>
#include <QUrl>
#include <QWebEnginePage>

// The page a pane shows when the process behind its page ended: what happened, in Russian, and a
// link that loads the page again.
QString deadPageHtml(QWebEnginePage::RenderProcessTerminationStatus status, int exitCode,
                     const QUrl &page);
