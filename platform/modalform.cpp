/*
 * Swallows Esc before QDialog can answer it with reject(); other keys go on to QDialog.
 */
#include "platform/modalform.h"

#include <QKeyEvent>

ModalForm::ModalForm(QWidget *parent) : QDialog(parent) {}

void ModalForm::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}
