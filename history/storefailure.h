#pragma once

#include "core/exception.h"

#include <QSqlError>

// A statement the store did not carry out although the rows themselves are good: nothing was
// written, what was meant for the store is kept, and its reason says when to try again and when
// to tell the user. A row the store refuses for good is a plain Exception instead.
class StoreFailure : public Exception
{
public:
    enum class Reason {
        // Locked by another copy for longer than the connection waits, or out of reach: may work
        // when tried again.
        Busy,
        // Answers but takes no rows for now (a database made read-only, a full disk, every
        // statement cancelled by a time limit): tried again, less and less often, and told once it
        // has lasted longer than a moment, since someone must mend it.
        Refusing,
        // Cannot take rows until someone acts (a table or a right missing on the address server, a
        // desk the server refuses): told at once instead of after a long wait.
        NeedsSomeone,
    };

    StoreFailure(Reason reason, const QString &message) : Exception(message), m_reason(reason) {}

    Reason reason() const { return m_reason; }

    // SQLITE_BUSY and SQLITE_LOCKED, primary codes 5 and 6.
    static bool lockedBy(const QSqlError &error)
    {
        const int code = error.nativeErrorCode().toInt() & 0xff;
        return code == 5 || code == 6;
    }

private:
    Reason m_reason;
};

// Throws the store's failure with the message: busy when the database's error says another copy
// held it too long, a plain Exception otherwise.
[[noreturn]] inline void throwStoreFailure(const QSqlError &error, const QString &message)
{
    if (StoreFailure::lockedBy(error))
        throw StoreFailure(StoreFailure::Reason::Busy, message);
    throw Exception(message);
}
