#include "webengine/fullscreenwindow.h"

#include <QAction>
#include <QCloseEvent>
#include <QVBoxLayout>
#include <QWebEnginePage>
#include <QWebEngineView>

FullScreenWindow::FullScreenWindow(QWebEngineView *pane)
    : QWidget(nullptr), m_view(new QWebEngineView(this)), m_pane(pane)
{
    setWindowTitle(pane->window()->windowTitle());
    setAttribute(Qt::WA_DeleteOnClose, false);
    setAttribute(Qt::WA_QuitOnClose, false);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
    auto *leave = new QAction(this);
    leave->setShortcut(Qt::Key_Escape);
    connect(leave, &QAction::triggered, this,
            [this] { m_view->page()->triggerAction(QWebEnginePage::ExitFullScreen); });
    addAction(leave);
    m_view->setPage(pane->page());
    showFullScreen();
    activateWindow();
    m_view->setFocus();
}

FullScreenWindow::~FullScreenWindow()
{
    if (!m_pane)
        return;
    m_pane->setPage(m_view->page());
    m_pane->window()->activateWindow();
}

void FullScreenWindow::forgetPane()
{
    m_pane = nullptr;
}

// Refused, the close would also stop the program from quitting (a quit closes every window first).
// The pane takes the page back afterwards: this window must not go from inside its own close.
void FullScreenWindow::closeEvent(QCloseEvent *event)
{
    QWidget::closeEvent(event);
    Q_EMIT closeRequested();
}
