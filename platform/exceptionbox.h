#pragma once

#include <QString>

#include <functional>
#include <memory>

class QMessageBox;

// The application's error box: stop icon, one OK button, the default application title.

// The executable's file name without its folder, cut at its first full stop, every character after
// the first in lower case.
QString defaultApplicationTitle(const QString &executablePath);

// The message as the box shows it: a full stop is added when the message is not empty and its last
// character's code is above that of the full stop.
QString exceptionBoxText(const QString &message);

std::unique_ptr<QMessageBox> createExceptionBox(const QString &message);

// Shows the box modally (or hands the message to the presenter installed by a test). Never inside
// another: a message that comes while a box waits for its answer is shown as a notice beside it.
void showExceptionBox(const QString &message);

// Hands the message to the presenter a test installed; false when there is none.
bool presentedElsewhere(const QString &message);

using ExceptionPresenter = std::function<void(const QString &message)>;

// Replaces how boxes are shown; returns the previous presenter. An empty presenter restores the
// real box. Tests use this to count boxes without a modal loop.
ExceptionPresenter setExceptionPresenter(ExceptionPresenter presenter);
