/*
 * Resizes a pane one dimension at a time and withholds keyboard focus while its size is empty.
 */
#include "browser/browserpane.h"

#include "browser/paneaccessibility.h"

#include <QResizeEvent>

BrowserPane::BrowserPane(QWidget *parent) : QWidget(parent)
{
    readOnlyShownPanes();
}

void BrowserPane::setHeight(int height)
{
    resize(width(), height);
}

void BrowserPane::setWidth(int width)
{
    resize(width, height());
}

void BrowserPane::act(PaneAction) {}

void BrowserPane::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Zero width or height alone counts as empty; the NoFocus test stops a second empty resize
    // overwriting the saved policy.
    if (event->size().isEmpty() && focusPolicy() != Qt::NoFocus) {
        m_shownFocusPolicy = focusPolicy();
        setFocusPolicy(Qt::NoFocus);
    } else if (!event->size().isEmpty() && focusPolicy() == Qt::NoFocus) {
        setFocusPolicy(m_shownFocusPolicy);
    }
}
