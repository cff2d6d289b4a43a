#pragma once

#include <QPointer>
#include <QWidget>

class QLabel;
class QProgressBar;
class QPushButton;
class QWebEngineDownloadRequest;

// An accepted download's small window: its progress, a button that stops it, then how it ended.
// Closing the window of a download still running stops it: a download nobody can see any more
// would go on filling the disk with no way left to stop it. A download the engine stops by itself
// (a full disk, a connection the site dropped) is said to have failed at once and given up, not
// left "in progress" while the engine tries again and again.
class DownloadWindow : public QWidget
{
    Q_OBJECT
public:
    DownloadWindow(QWebEngineDownloadRequest *download, const QString &target, QWidget *parent);

    // The download stopped for the reason given (may be empty), and is not going on.
    void fail(const QString &reason);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void showProgress();
    void followState();
    void end(const QString &text);
    void stop();

    QPointer<QWebEngineDownloadRequest> m_download;
    QString m_target;
    QLabel *m_label;
    QProgressBar *m_progress;
    QPushButton *m_button;
    bool m_ended = false;
    bool m_stoppedHere = false;
};
