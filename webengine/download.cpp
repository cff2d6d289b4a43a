/*
 * Takes a download request from the choice of a file to its final message. saveDownload first
 * waits for the modal save dialog, then either cancels the request or gives it the folder and
 * name, accepts it and opens the progress window. From there the request's own signals drive that
 * window, which keeps only a guarded pointer to the request.
 */
#include "webengine/download.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QStandardPaths>
#include <QVBoxLayout>
#include <QWebEngineDownloadRequest>
#include <QWebEngineView>

namespace {

// Null when the download has no page or its page is in no view; the dialog and progress window
// then simply have no parent.
QWidget *windowOf(QWebEngineDownloadRequest *download)
{
    QWebEngineView *view = download->page() ? QWebEngineView::forPage(download->page()) : nullptr;
    return view ? view->window() : nullptr;
}

// Runs the dialog in its own event loop and returns the chosen path, or an empty string if the
// user gave none.
QString chooseTarget(QWebEngineDownloadRequest *download)
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    if (!QFileInfo(folder).isDir())
        folder = QDir::homePath();
    QFileDialog dialog(windowOf(download), QStringLiteral("Сохранить файл"),
                       QDir(folder).filePath(download->suggestedFileName()));
    dialog.setObjectName(QStringLiteral("downloadDialog"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // AnyFile lets the user type the name of a file that does not exist yet.
    dialog.setFileMode(QFileDialog::AnyFile);
    return dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()
               ? dialog.selectedFiles().first()
               : QString();
}

// The download's own small window: its progress, then how it ended.
void showProgress(QWebEngineDownloadRequest *download, const QString &target)
{
    // Qt::Window keeps it a separate window although it has a parent, which still destroys it
    // along with itself.
    auto *window = new QWidget(windowOf(download), Qt::Window);
    window->setObjectName(QStringLiteral("downloadProgress"));
    // Closing destroys the window and, with it, the connections below that have it as context. The
    // download itself is not cancelled by that.
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setWindowTitle(QStringLiteral("Загрузка файла"));
    auto *layout = new QVBoxLayout(window);
    auto *label = new QLabel(QStringLiteral("Загружается %1").arg(target), window);
    // Without this a file name that looks like markup could be shown as formatted text.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    auto *progress = new QProgressBar(window);
    auto *close = new QPushButton(QStringLiteral("Закрыть"), window);
    layout->addWidget(label);
    layout->addWidget(progress);
    layout->addWidget(close);
    QObject::connect(close, &QPushButton::clicked, window, &QWidget::close);

    // Becomes null when the request is destroyed, so the handlers can find that out before using
    // it.
    QPointer<QWebEngineDownloadRequest> watched(download);
    const auto update = [watched, progress] {
        if (!watched)
            return;
        progress->setMaximum(watched->totalBytes() > 0 ? 100 : 0); // unknown size: a busy bar
        // The test keeps an unknown or zero size out of the division. Multiplying first keeps the
        // fraction: 150 of 400 bytes gives 37, where dividing first would give 0.
        if (watched->totalBytes() > 0)
            progress->setValue(int(watched->receivedBytes() * 100 / watched->totalBytes()));
    };
    QObject::connect(download, &QWebEngineDownloadRequest::receivedBytesChanged, window, update);
    QObject::connect(download, &QWebEngineDownloadRequest::isFinishedChanged, window,
                     [watched, label, progress, target] {
                         if (!watched)
                             return;
                         progress->hide();
                         // The user cancels only in the save dialog, before this window: any other
                         // end is a failure, whatever the engine calls it (a file it cannot create
                         // ends as "cancelled").
                         if (watched->state() == QWebEngineDownloadRequest::DownloadCompleted) {
                             label->setText(QStringLiteral("Файл сохранён: %1").arg(target));
                         } else {
                             // Only an interrupted download has its reason read; any other end, or
                             // an empty reason, falls back to the fixed words below.
                             const QString reason =
                                 watched->state() == QWebEngineDownloadRequest::DownloadInterrupted
                                     ? watched->interruptReasonString()
                                     : QString();
                             label->setText(QStringLiteral("Не удалось загрузить файл %1: %2")
                                                .arg(target, reason.isEmpty()
                                                                 ? QStringLiteral("файл не записан")
                                                                 : reason));
                         }
                     });
    // Shows what arrived before the signals were connected, or the busy bar, without waiting for
    // the next bytes.
    update();
    window->show();
}

} // namespace

void saveDownload(QWebEngineDownloadRequest *download)
{
    const QString target = chooseTarget(download);
    if (target.isEmpty()) {
        download->cancel();
        return;
    }
    const QFileInfo file(target);
    // Folder and name must be set before accept(), which starts the writing; later changes have no
    // effect.
    download->setDownloadDirectory(file.absolutePath());
    download->setDownloadFileName(file.fileName());
    download->accept();
    showProgress(download, file.absoluteFilePath());
}
