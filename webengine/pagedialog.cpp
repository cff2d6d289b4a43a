/*
 * The caller blocks in a local event loop that the dialog's finished signal ends.
 */
#include "webengine/pagedialog.h"

#include <QDialog>
#include <QEventLoop>

bool waitForAnswer(QDialog &dialog)
{
    QEventLoop loop;
    QObject::connect(&dialog, &QDialog::finished, &loop, &QEventLoop::quit);
    dialog.show();
    loop.exec();
    return dialog.result() == QDialog::Accepted;
}
