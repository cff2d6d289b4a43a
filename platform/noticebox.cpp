#include "platform/noticebox.h"

#include "platform/exceptionbox.h"

#include <QHash>
#include <QMessageBox>
#include <QPointer>

namespace {

QHash<QString, QPointer<QMessageBox>> &standing()
{
    static QHash<QString, QPointer<QMessageBox>> boxes;
    return boxes;
}

QMessageBox *newNoticeBox(QWidget *over, const QString &message)
{
    QMessageBox *box = createExceptionBox(message).release();
    box->setParent(over, box->windowFlags());
    box->setWindowModality(Qt::NonModal);
    // Shown, and announced to screen readers as an alert, without being made the active window:
    // the keys being typed go on reaching the control they were typed in.
    box->setAttribute(Qt::WA_ShowWithoutActivating);
    box->setAttribute(Qt::WA_DeleteOnClose);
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
    box = newNoticeBox(over, message);
    box->show();
}

bool noticeShown(const QString &kind)
{
    const QPointer<QMessageBox> box = standing().value(kind);
    return box && box->isVisible();
}
