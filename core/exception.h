#pragma once

#include <QString>

#include <exception>
#include <stdexcept>
#include <utility>

// The one failure type of the program: every operation that can fail throws it with a message
// meant for the user. Header-only, so the GUI-less libraries can throw it without linking widgets.
class Exception : public std::runtime_error
{
public:
    explicit Exception(const QString &message) : std::runtime_error(message.toStdString()) {}

    QString message() const { return QString::fromUtf8(what()); }
};

// Runs work and hands whatever it throws to report, as the words the user is shown; nothing thrown
// goes further (Qt must never see an exception).
template <class Work, class Report> void reportingFailure(Work &&work, Report &&report)
{
    try {
        std::forward<Work>(work)();
    } catch (const std::exception &failure) { // Exception's message is its what()
        report(QString::fromUtf8(failure.what()));
    } catch (...) {
        report(QStringLiteral("Неизвестная ошибка"));
    }
}
