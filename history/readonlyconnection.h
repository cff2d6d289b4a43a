#pragma once

#include <QSqlDatabase>
#include <QString>

// A read-only connection of the calling thread to db1.mdb in the working folder, for reading the
// addresses off the window's thread; it never creates the file. Closed when it goes.
class ReadOnlyConnection
{
public:
    ReadOnlyConnection();
    ~ReadOnlyConnection();
    ReadOnlyConnection(const ReadOnlyConnection &) = delete;
    ReadOnlyConnection &operator=(const ReadOnlyConnection &) = delete;

    bool open() const { return m_open; }
    QSqlDatabase database() const;

private:
    QString m_name;
    bool m_open = false;
};
