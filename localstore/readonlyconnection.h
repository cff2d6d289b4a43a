#pragma once

#include "history/namedconnection.h"

// A read-only connection of the calling thread to db1.mdb in the working folder, for reading the
// addresses off the window's thread; it never creates the file. Closed when it goes.
class ReadOnlyConnection
{
public:
    ReadOnlyConnection();

    bool open() const { return m_open; }
    QSqlDatabase database() const { return m_connection.database(); }

private:
    NamedConnection m_connection;
    bool m_open = false;
};
