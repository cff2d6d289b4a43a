/*
 * Reaches the engine's page through the pane's view; the cast is unchecked, so the pane must be a
 * WebEnginePane.
 */
#include "tests/enginesupport/panereading.h"

#include "browser/webenginepane.h"

#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineView>

QWebEnginePage *pageOf(BrowserPane *pane)
{
    auto *view = qobject_cast<QWebEngineView *>(static_cast<WebEnginePane *>(pane)->engineView());
    return view ? view->page() : nullptr;
}

bool showsTitle(BrowserPane *pane, const QString &title)
{
    // Fetched anew at each try, as the page may not exist yet.
    return QTest::qWaitFor([&] { return pageOf(pane) && pageOf(pane)->title() == title; }, 20000);
}
