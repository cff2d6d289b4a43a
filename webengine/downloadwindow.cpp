/*
 * Shows one download's progress and reduces the engine's signals to a single final message. Byte
 * counts feed the bar, while state and finished changes both reach followState(), which tells
 * success, the user's cancel and failure apart and has end() show the text. Once set there,
 * m_ended stays set: later signals change nothing, and the button closes the window instead of
 * stopping the download.
 */
#include "webengine/downloadwindow.h"

#include <QCloseEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <QWebEngineDownloadRequest>

DownloadWindow::DownloadWindow(QWebEngineDownloadRequest *download, const QString &target,
                               QWidget *parent)
    : QWidget(parent, Qt::Window), m_download(download), m_target(target),
      m_label(new QLabel(QStringLiteral("Загружается %1").arg(target), this)),
      m_progress(new QProgressBar(this)),
      m_button(new QPushButton(QStringLiteral("Отменить загрузку"), this))
{
    setObjectName(QStringLiteral("downloadProgress"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Загрузка файла"));
    auto *layout = new QVBoxLayout(this);
    // The target path may hold characters that look like markup; they are shown as they are.
    m_label->setTextFormat(Qt::PlainText);
    m_label->setWordWrap(true);
    layout->addWidget(m_label);
    layout->addWidget(m_progress);
    layout->addWidget(m_button);
    connect(m_button, &QPushButton::clicked, this, [this] {
        if (m_ended)
            close();
        else
            stop();
    });
    connect(download, &QWebEngineDownloadRequest::receivedBytesChanged, this,
            &DownloadWindow::showProgress);
    connect(download, &QWebEngineDownloadRequest::stateChanged, this, &DownloadWindow::followState);
    connect(download, &QWebEngineDownloadRequest::isFinishedChanged, this,
            &DownloadWindow::followState);
    showProgress();
}

void DownloadWindow::closeEvent(QCloseEvent *event)
{
    if (!m_ended)
        stop();
    event->accept();
}

void DownloadWindow::showProgress()
{
    if (!m_download)
        return;
    m_progress->setMaximum(m_download->totalBytes() > 0 ? 100 : 0); // unknown size: a busy bar
    // Multiplied before dividing, or integer division would give 0 until the end: 50 of 200 bytes
    // gives 25.
    if (m_download->totalBytes() > 0)
        m_progress->setValue(int(m_download->receivedBytes() * 100 / m_download->totalBytes()));
}

void DownloadWindow::followState()
{
    // Two signals may report the same end; the first one handled decides the text.
    if (!m_download || m_ended)
        return;
    const QWebEngineDownloadRequest::DownloadState state = m_download->state();
    if (state == QWebEngineDownloadRequest::DownloadCompleted) {
        end(QStringLiteral("Файл сохранён: %1").arg(m_target));
    } else if (state == QWebEngineDownloadRequest::DownloadCancelled && m_stoppedHere) {
        end(QStringLiteral("Загрузка отменена, файл %1 не сохранён").arg(m_target));
    } else if (state == QWebEngineDownloadRequest::DownloadInterrupted ||
               m_download->isFinished()) {
        // Any other end is a failure, whatever the engine calls it (a file it cannot create
        // ends as "cancelled"). An interrupted download is not finished for the engine, which
        // would resume it, asking for it again each time: it is given up here.
        fail(state == QWebEngineDownloadRequest::DownloadInterrupted
                 ? m_download->interruptReasonString()
                 : QString());
        // Cancelled from the event loop, not inside the engine's signal. m_ended is already set,
        // so the cancelled state that follows does not replace the failure text.
        if (m_download && !m_download->isFinished())
            QTimer::singleShot(0, m_download, &QWebEngineDownloadRequest::cancel);
    }
}

void DownloadWindow::fail(const QString &reason)
{
    if (m_ended)
        return;
    // Both values go in one arg() call, so a "%2" within the file name is not taken for the
    // reason's place.
    end(QStringLiteral("Не удалось загрузить файл %1: %2")
            .arg(m_target, reason.isEmpty() ? QStringLiteral("файл не записан") : reason));
}

void DownloadWindow::end(const QString &text)
{
    m_ended = true;
    m_progress->hide();
    m_label->setText(text);
    m_button->setText(QStringLiteral("Закрыть"));
}

void DownloadWindow::stop()
{
    if (!m_download || m_download->isFinished())
        return;
    // Set before cancel(), so that followState() already sees the user's stop if the state changes
    // during that call.
    m_stoppedHere = true;
    m_download->cancel();
}
