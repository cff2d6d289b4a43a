/*
 * Keeps a content widget just large enough for its controls, inside a scroll area that supplies
 * the scroll bars. Tracked controls report moves and resizes through the event filter, which
 * measures the extent again and resizes the content. A requested scroll position is set at once
 * and also kept pending (-1 means none) until the window has its opening size, because a scroll
 * bar limits a value to the range it has at that moment.
 */
#include "platform/scrollingform.h"

#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

ScrollingForm::ScrollingForm(QWidget *parent)
    : QWidget(parent), m_scrollArea(new QScrollArea(this)), m_content(new QWidget)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_scrollArea);
    m_scrollArea->setFrameShape(QFrame::NoFrame);
    // The content keeps the size updateExtent() gives it, instead of being stretched to the
    // viewport.
    m_scrollArea->setWidgetResizable(false);
    m_scrollArea->viewport()->setBackgroundRole(QPalette::Window);
    // The scroll area takes ownership of the content, which was created without a parent.
    m_scrollArea->setWidget(m_content);
    m_content->resize(0, 0);
}

void ScrollingForm::track(QWidget *control)
{
    control->installEventFilter(this);
    updateExtent();
}

void ScrollingForm::setVerticalPosition(int position)
{
    m_initialPosition = position;
    m_scrollArea->verticalScrollBar()->setValue(position);
}

void ScrollingForm::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // While maximised, the position stays pending, for resizeEvent() to apply again at the final
    // size.
    applyInitialPosition(!isMaximized());
}

void ScrollingForm::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // A window that opens maximised is first shown at its restored size, until the window system
    // gives it the maximised one; the position is meant for the size it opens with.
    if (event->spontaneous() && isMaximized())
        applyInitialPosition(true);
}

void ScrollingForm::applyInitialPosition(bool final)
{
    if (m_initialPosition < 0)
        return;
    m_scrollArea->verticalScrollBar()->setValue(m_initialPosition);
    if (final)
        m_initialPosition = -1;
}

QSize ScrollingForm::contentExtent() const
{
    int right = 0;
    int bottom = 0;
    for (QObject *child : m_content->children()) {
        auto *control = qobject_cast<QWidget *>(child);
        // isHidden() is false for controls merely waiting for their window to be shown, so the
        // extent can be measured before that.
        if (!control || control->isWindow() || control->isHidden())
            continue;
        // Controls at (10, 10) sized 100x20 and at (50, 200) sized 40x30 give 110x230; no controls
        // give 0x0.
        right = qMax(right, control->x() + control->width());
        bottom = qMax(bottom, control->y() + control->height());
    }
    return {right, bottom};
}

bool ScrollingForm::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Resize || event->type() == QEvent::Move)
        updateExtent();
    return QWidget::eventFilter(watched, event);
}

void ScrollingForm::updateExtent()
{
    const QSize extent = contentExtent();
    if (m_content->size() != extent)
        m_content->resize(extent);
}
