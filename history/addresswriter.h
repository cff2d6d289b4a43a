#pragma once

#include <QStringList>

#include <functional>
#include <memory>

// Where kept addresses are written: db1.mdb, or a server several desks share. Made and used on the
// writing thread alone.
class AddressWriter
{
public:
    virtual ~AddressWriter() = default;
    // Stores each address unless the store holds it, all or none (one transaction); throws
    // StoreFailure when the addresses must wait (its reason says for what), Exception when an
    // address itself is refused.
    virtual void storeOnce(const QStringList &addresses) = 0;
};

using AddressWriterFactory = std::function<std::unique_ptr<AddressWriter>()>;
