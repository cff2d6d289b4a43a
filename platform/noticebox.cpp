#include "platform/noticebox.h"

#include "platform/exceptionbox.h"

#include <QEvent>
#include <QFrame>
#include <QHash>
#include <QMessageBox>
#include <QPointer>
#include <QVBoxLayout>

#include <algorithm>

namespace {

QHash<QString, QPointer<QMessageBox>> &standing()
{
    static QHash<QString, QPointer<QMessageBox>> boxes;
    return boxes;
}

// Keeps the panel at the middle of the window's top, over whatever the window shows, as it shows,
// its words change or the window is resized.
class PanelPlace : public QObject
{
    Q_OBJECT
public:
    PanelPlace(QFrame *panel, QWidget *window) : QObject(panel), m_panel(panel), m_window(window)
    {
        window->installEventFilter(this);
        panel->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const bool moves = watched == m_window ? event->type() == QEvent::Resize
                                               : event->type() == QEvent::Show ||
                                                     event->type() == QEvent::LayoutRequest;
        if (moves)
            place();
        return false;
    }

private:
    void place()
    {
        m_panel->adjustSize();
        m_panel->move(std::max(0, (m_window->width() - m_panel->width()) / 2),
                      std::min(m_window->height() / 4, 120));
        m_panel->raise();
    }

    QFrame *m_panel;
    QWidget *m_window;
};

// Inside the window, not a window of its own: a window manager or a compositor gives a new window
// the keyboard as it sees fit (Weston and Sway do, whatever it asks), and keys typed meanwhile
// would answer it unread.
QMessageBox *boxInside(QWidget *window, const QString &message)
{
    auto *panel = new QFrame(window);
    panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    panel->setLineWidth(2);
    panel->setAutoFillBackground(true);
    QMessageBox *box = createExceptionBox(message).release();
    // Before it becomes a child: a modality set on a child makes it a window again.
    box->setWindowModality(Qt::NonModal);
    box->setParent(panel, Qt::Widget);
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(box);
    QObject::connect(box, &QMessageBox::finished, panel, &QObject::deleteLater);
    new PanelPlace(panel, window);
    return box;
}

// With no window to stand in, a window of its own that blocks nothing and asks not to be made the
// active one.
QMessageBox *boxOnItsOwn(const QString &message)
{
    QMessageBox *box = createExceptionBox(message).release();
    box->setWindowModality(Qt::NonModal);
    box->setAttribute(Qt::WA_ShowWithoutActivating);
    // A box left standing never keeps the program running once its main window is closed.
    box->setAttribute(Qt::WA_QuitOnClose, false);
    QObject::connect(box, &QMessageBox::finished, box, &QObject::deleteLater);
    return box;
}

} // namespace

void showNotice(QWidget *over, const QString &kind, const QString &message)
{
    if (presentedElsewhere(message))
        return;
    QPointer<QMessageBox> &box = standing()[kind];
    if (box && box->isVisible()) {
        box->setText(exceptionBoxText(message));
        return;
    }
    if (!over) {
        box = boxOnItsOwn(message);
        box->show();
        return;
    }
    box = boxInside(over, message);
    // As it shows, the dialog hands the keyboard to its OK (Qt 6.8 does, 6.4 not),
    // unless it is disabled meanwhile.
    box->setEnabled(false);
    box->parentWidget()->show();
    box->setEnabled(true);
}

bool noticeShown(const QString &kind)
{
    const QPointer<QMessageBox> box = standing().value(kind);
    return box && box->isVisible();
}

#include "noticebox.moc"
