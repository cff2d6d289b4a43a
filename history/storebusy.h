#pragma once

#include "core/exception.h"

#include <QSqlError>

// The database stayed locked by another copy for longer than the connection waits: the statement
// did nothing, and may work when tried again.
class StoreBusy : public Exception
{
public:
    using Exception::Exception;

    // SQLITE_BUSY and SQLITE_LOCKED, primary codes 5 and 6.
    static bool causedBy(const QSqlError &error)
    {
        const int code = error.nativeErrorCode().toInt() & 0xff;
        return code == 5 || code == 6;
    }
};

// The store cannot take rows until someone acts (a table or a right missing on the address server,
// a desk the server refuses): the statement did nothing, the row is kept, and the user is told at
// once instead of after a long wait.
class StoreFault : public StoreBusy
{
public:
    using StoreBusy::StoreBusy;
};

// The store answers but takes no rows for now (a database made read-only, a full disk, every
// statement cancelled by a time limit): kept and tried again, less and less often, and told once it
// has lasted longer than a moment, since someone must mend it.
class StoreRefusesWrites : public StoreBusy
{
public:
    using StoreBusy::StoreBusy;
};

// Throws the store's failure with the message: StoreBusy when the database's error says another
// copy held it too long, Exception otherwise.
[[noreturn]] inline void throwStoreFailure(const QSqlError &error, const QString &message)
{
    if (StoreBusy::causedBy(error))
        throw StoreBusy(message);
    throw Exception(message);
}
