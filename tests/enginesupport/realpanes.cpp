/*
 * Builds web engine panes, through a factory for the main window or inside a plain window that
 * collapses and restores its pane by size alone.
 */
#include "tests/enginesupport/realpanes.h"

#include "browser/webenginepane.h"

#include <QWebEngineView>

PaneFactory realPanes()
{
    return [](QWidget *parent) { return new WebEnginePane(parent); };
}

QWebEngineView *viewOf(BrowserPane *pane)
{
    // The static_cast checks nothing: a FakePane must not be passed.
    return qobject_cast<QWebEngineView *>(static_cast<WebEnginePane *>(pane)->engineView());
}

PaneWindow::PaneWindow() : m_pane(new WebEnginePane(this))
{
    resize(800, 480);
    m_pane->setGeometry(15, 15, paneSize.width(), paneSize.height());
    show();
}

void PaneWindow::collapsePane()
{
    m_pane->setHeight(0);
    m_pane->setWidth(0);
}

void PaneWindow::showPane()
{
    m_pane->setHeight(paneSize.height());
    m_pane->setWidth(paneSize.width());
}
