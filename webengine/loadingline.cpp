/*
 * The page's load signals drive a child widget of the view: a start arms a single-shot timer, its
 * timeout places and shows the line, progress repaints it, and the finish stops the timer and
 * hides it. An event filter on the view keeps the line as wide as the pane.
 */
#include "webengine/loadingline.h"

#include <QEvent>
#include <QPainter>
#include <QWebEnginePage>

#include <algorithm>

namespace {

const QColor lineColour(0x2a, 0x6f, 0xdb);

} // namespace

LoadingLine::LoadingLine(QWebEnginePage *page, QWidget *view) : QWidget(view)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAccessibleName(QStringLiteral("Страница загружается"));
    hide();
    m_moment.setSingleShot(true);
    m_moment.setInterval(momentMs);
    connect(&m_moment, &QTimer::timeout, this, [this] {
        if (!m_loading)
            return;
        // The filter acts on resizes alone, so a view not resized since construction would leave
        // the line unplaced.
        fit();
        show();
        raise();
    });
    connect(page, &QWebEnginePage::loadStarted, this, [this] {
        m_loading = true;
        m_progress = 0;
        m_moment.start();
    });
    connect(page, &QWebEnginePage::loadProgress, this, &LoadingLine::follow);
    connect(page, &QWebEnginePage::loadFinished, this, [this] {
        m_loading = false;
        m_moment.stop();
        hide();
    });
    view->installEventFilter(this);
}

void LoadingLine::follow(int progress)
{
    m_progress = progress;
    if (isVisible())
        update();
}

void LoadingLine::fit()
{
    setGeometry(0, 0, parentWidget()->width(), thickness);
}

bool LoadingLine::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        fit();
    return QWidget::eventFilter(watched, event);
}

void LoadingLine::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // A load that has barely begun still shows a stub, so that the line is seen at once.
    const int shown = std::max(width() / 20, width() * m_progress / 100);
    // At width 1000 and progress 3 the share is 30, so the stub of 50 is drawn; at progress 40 it
    // is 400.
    painter.fillRect(0, 0, shown, height(), lineColour);
}
