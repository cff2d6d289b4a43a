/*
 * Shows error messages through one of three routes. showExceptionBox first offers the message to
 * an installed presenter, then falls back to a notice if a box is already waiting, and otherwise
 * runs a modal box. The presenter and the waiting flag are static state shared by all callers.
 */
#include "platform/exceptionbox.h"

#include "platform/noticebox.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QMessageBox>
#include <QScopeGuard>

namespace {
// Created on first use and empty until set, which presentedElsewhere reads as no presenter.
ExceptionPresenter &presenter()
{
    static ExceptionPresenter instance;
    return instance;
}
} // namespace

QString defaultApplicationTitle(const QString &executablePath)
{
    QString name = QFileInfo(executablePath).fileName();
    // Cutting at the first dot turns "/opt/TOOL.v2.exe" into "TOOL", then "Tool"; a name that
    // starts with a dot becomes empty.
    const qsizetype dot = name.indexOf(QLatin1Char('.'));
    if (dot >= 0)
        name.truncate(dot);
    if (name.size() > 1)
        name = name.left(1) + name.mid(1).toLower();
    return name;
}

QString exceptionBoxText(const QString &message)
{
    // By character code, "?" (63) is above "." (46) and gains a full stop, while "!" (33) and ")"
    // (41) do not.
    if (!message.isEmpty() && message.back().unicode() > u'.')
        return message + QLatin1Char('.');
    return message;
}

std::unique_ptr<QMessageBox> createExceptionBox(const QString &message)
{
    auto box = std::make_unique<QMessageBox>(
        QMessageBox::Critical, defaultApplicationTitle(QCoreApplication::applicationFilePath()),
        exceptionBoxText(message), QMessageBox::Ok);
    // Keeps markup inside a message from being rendered as rich text.
    box->setTextFormat(Qt::PlainText);
    return box;
}

bool presentedElsewhere(const QString &message)
{
    if (!presenter())
        return false;
    presenter()(message);
    return true;
}

void showExceptionBox(const QString &message)
{
    if (presentedElsewhere(message))
        return;
    // A box opened while another waits for its answer would run its event loop inside the other's,
    // and faults that keep coming would nest loops until the stack ran out: it stands beside it.
    static bool waitingForAnswer = false;
    if (waitingForAnswer) {
        showNotice(nullptr, QStringLiteral("exceptionBox"), message);
        return;
    }
    waitingForAnswer = true;
    // Clears the flag on every way out, an exception included; left set, it would turn all later
    // boxes into notices.
    const auto answered = qScopeGuard([] { waitingForAnswer = false; });
    createExceptionBox(message)->exec();
}

ExceptionPresenter setExceptionPresenter(ExceptionPresenter replacement)
{
    // The old presenter is moved out before the slot is overwritten, so a caller can pass it back
    // later to restore it.
    ExceptionPresenter previous = std::move(presenter());
    presenter() = std::move(replacement);
    return previous;
}
