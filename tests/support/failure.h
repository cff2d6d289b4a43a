#pragma once

#include "core/exception.h"

#include <QString>

#include <functional>

// The message of the Exception the operation throws; the empty text when it throws none. The one
// way the tests read a failure's message.
inline QString failureOf(const std::function<void()> &operation)
{
    try {
        operation();
    } catch (const Exception &failure) {
        return failure.message();
    }
    return QString();
}
