/*
 * Turns a message into a modal error box, unless a presenter is installed: then the message goes
 * there unaltered and no box is made. The presenter is a single function shared by the whole
 * process and empty at first, which means the real box.
 */
#include "platform/exceptionbox.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QMessageBox>

namespace {
ExceptionPresenter &presenter()
{
    static ExceptionPresenter instance;
    return instance;
}
} // namespace

QString defaultApplicationTitle(const QString &executablePath)
{
    QString name = QFileInfo(executablePath).fileName();
    // "VIEWER.bin.old" becomes "VIEWER" here and "Viewer" below; a name that begins with a full
    // stop ends up empty.
    const qsizetype dot = name.indexOf(QLatin1Char('.'));
    if (dot >= 0)
        name.truncate(dot);
    if (name.size() > 1)
        name = name.left(1) + name.mid(1).toLower();
    return name;
}

QString exceptionBoxText(const QString &message)
{
    // "Disk full" gains a full stop; "Done!" stays, because the code of "!" is lower.
    if (!message.isEmpty() && message.back().unicode() > u'.')
        return message + QLatin1Char('.');
    return message;
}

std::unique_ptr<QMessageBox> createExceptionBox(const QString &message)
{
    auto box = std::make_unique<QMessageBox>(
        QMessageBox::Critical, defaultApplicationTitle(QCoreApplication::applicationFilePath()),
        exceptionBoxText(message), QMessageBox::Ok);
    // Otherwise Qt would guess the format and could render a message containing tags as rich text.
    box->setTextFormat(Qt::PlainText);
    return box;
}

void showExceptionBox(const QString &message)
{
    if (presenter()) {
        presenter()(message);
        return;
    }
    createExceptionBox(message)->exec();
}

ExceptionPresenter setExceptionPresenter(ExceptionPresenter replacement)
{
    ExceptionPresenter previous = std::move(presenter());
    presenter() = std::move(replacement);
    return previous;
}
