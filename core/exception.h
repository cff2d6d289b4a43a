#pragma once

#include <QString>

#include <stdexcept>

// The one failure type of the program: every operation that can fail throws it with a message
// meant for the user. Header-only, so the GUI-less libraries can throw it without linking widgets.
class Exception : public std::runtime_error
{
public:
    explicit Exception(const QString &message) : std::runtime_error(message.toStdString()) {}

    QString message() const { return QString::fromUtf8(what()); }
};
