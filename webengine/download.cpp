#include "webengine/download.h"

#include "webengine/downloadwindow.h"
#include "webengine/pagedialog.h"

#include <QCheckBox>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHash>
#include <QPointer>
#include <QResizeEvent>
#include <QStandardPaths>
#include <QWebEngineDownloadRequest>
#include <QWebEnginePage>
#include <QWebEngineView>

namespace {

QWebEngineView *viewOf(QWebEngineDownloadRequest *download)
{
    return download->page() ? QWebEngineView::forPage(download->page()) : nullptr;
}

QWidget *windowOf(QWebEngineDownloadRequest *download)
{
    QWebEngineView *view = viewOf(download);
    return view ? view->window() : nullptr;
}

// A pane collapsed, or its window closed: what its page asked goes with it.
class DismissedWhenHidden : public QObject
{
    Q_OBJECT
public:
    DismissedWhenHidden(QWidget *view, QDialog *dialog) : QObject(dialog), m_dialog(dialog)
    {
        view->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Hide || (event->type() == QEvent::Resize &&
                                              static_cast<QResizeEvent *>(event)->size().isEmpty()))
            m_dialog->reject();
        return false;
    }

private:
    QDialog *m_dialog;
};

// What the document a page shows has asked for so far; forgotten when it shows another.
class PageDownloads : public QObject
{
    Q_OBJECT
public:
    explicit PageDownloads(QWebEnginePage *page) : QObject(page)
    {
        setObjectName(QStringLiteral("pageDownloads"));
        connect(page, &QWebEnginePage::urlChanged, this, [this] {
            asked = 0;
            forbidden = false;
        });
    }

    static PageDownloads *of(QWebEnginePage *page)
    {
        if (!page)
            return nullptr;
        // Found by its name: only this file makes an object of that name.
        QObject *found =
            page->findChild<QObject *>(QStringLiteral("pageDownloads"), Qt::FindDirectChildrenOnly);
        auto *downloads = static_cast<PageDownloads *>(found);
        return downloads ? downloads : new PageDownloads(page);
    }

    int asked = 0;
    bool forbidden = false;
};

// The one save dialog open, if any.
QPointer<QFileDialog> &openDialog()
{
    static QPointer<QFileDialog> dialog;
    return dialog;
}

// The downloads asked about already, by the engine's id, with their windows when accepted.
QHash<quint32, QPointer<DownloadWindow>> &askedDownloads()
{
    static QHash<quint32, QPointer<DownloadWindow>> asked;
    return asked;
}

// The file chosen, or empty when the dialog was cancelled or went with its window or page.
QString chooseTarget(QWebEngineDownloadRequest *download, PageDownloads *page)
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    if (!QFileInfo(folder).isDir())
        folder = QDir::homePath();
    QPointer<QFileDialog> dialog =
        new QFileDialog(windowOf(download), QStringLiteral("Сохранить файл"),
                        QDir(folder).filePath(download->suggestedFileName()));
    dialog->setObjectName(QStringLiteral("downloadDialog"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::NonModal);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    QCheckBox *forbid = nullptr;
    if (page && ++page->asked > 1) {
        // The offer needs a dialog of the program's own: a desktop's one has no room for it.
        dialog->setOption(QFileDialog::DontUseNativeDialog);
        forbid = new QCheckBox(QStringLiteral("Не давать этой странице начинать новые загрузки"),
                               dialog);
        forbid->setObjectName(QStringLiteral("forbidDownloads"));
        if (auto *grid = qobject_cast<QGridLayout *>(dialog->layout()))
            grid->addWidget(forbid, grid->rowCount(), 0, 1, grid->columnCount());
    }
    if (QWebEngineView *view = viewOf(download))
        new DismissedWhenHidden(view, dialog);
    if (page)
        QObject::connect(page, &QObject::destroyed, dialog, &QDialog::reject);
    QObject::connect(download, &QObject::destroyed, dialog, &QDialog::reject);
    openDialog() = dialog;
    QPointer<PageDownloads> asking(page);
    const bool accepted = waitForAnswer(*dialog);
    if (!dialog)
        return {};
    if (forbid && forbid->isChecked() && asking)
        asking->forbidden = true;
    const QString chosen = accepted ? dialog->selectedFiles().value(0) : QString();
    dialog->close();
    return chosen;
}

} // namespace

void saveDownload(QWebEngineDownloadRequest *download)
{
    // The engine resuming an interrupted download asks for it again, with a new request that
    // carries the download on from then (the first one hears no more): it was answered, and is
    // said to have failed and given up instead, whichever page it comes from now.
    const bool askedBefore = askedDownloads().contains(download->id());
    if (askedBefore) {
        if (DownloadWindow *window = askedDownloads().value(download->id()))
            window->fail(download->interruptReasonString());
        download->cancel();
        return;
    }
    PageDownloads *page = PageDownloads::of(download->page());
    // Only a page being shown can have been clicked: one in a collapsed pane asks for nothing.
    const QWebEngineView *view = viewOf(download);
    const bool shown = view && view->isVisible() && view->width() > 0 && view->height() > 0;
    if (!shown || openDialog() || (page && page->forbidden)) {
        download->cancel();
        return;
    }
    askedDownloads().insert(download->id(), nullptr);
    QPointer<QWebEngineDownloadRequest> asked(download);
    const QString target = chooseTarget(download, page);
    if (!asked)
        return;
    if (target.isEmpty()) {
        download->cancel();
        return;
    }
    const QFileInfo file(target);
    download->setDownloadDirectory(file.absolutePath());
    download->setDownloadFileName(file.fileName());
    download->accept();
    auto *window = new DownloadWindow(download, file.absoluteFilePath(), windowOf(download));
    askedDownloads().insert(download->id(), window);
    window->show();
}

#include "download.moc"
