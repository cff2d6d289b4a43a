#pragma once

#include "core/fileidentity.h"
#include "history/namedconnection.h"

#include <QSqlDatabase>
#include <QString>

#include <optional>

// The connection to the address database: the SQLite file db1.mdb, looked for in the working
// directory each time the connection opens, and never created.
class AdoConnection
{
public:
    // The fixed settings of the connection. Those a Jet connection carries (user, locale, engine
    // type, locking mode) have no counterpart in SQLite; sharing with other running copies is what
    // SQLite does anyway, and the busy timeout lets a copy wait for another's lock.
    static constexpr const char *dataSource = "db1.mdb";
    static constexpr int busyTimeoutMs = 5000;
    // The window's statements wait no longer than this for a lock: the window never freezes for
    // long, and what could not be stored is kept for later (PendingAddresses). Not shorter: this
    // program's own readers in the background hold a reading lock for moments too, longer on a
    // loaded machine.
    static constexpr int windowBusyTimeoutMs = 250;

    explicit AdoConnection(int busyTimeoutMs = AdoConnection::busyTimeoutMs);

    // Names db1.mdb in the working directory as the database to open, with the connection's
    // settings; opening it then never creates the file.
    static void pointAtDataSource(QSqlDatabase &db, bool writable,
                                  int busyTimeoutMs = AdoConnection::busyTimeoutMs);
    // db1.mdb in the working folder (the one the first connection was made in, once deleted).
    static QString dataSourcePath();
    AdoConnection(const AdoConnection &) = delete;
    AdoConnection &operator=(const AdoConnection &) = delete;

    // Throws Exception with the database's message when the file is missing or not a database.
    // An open connection whose file has since been deleted, replaced or made read-only is opened
    // afresh, so that nothing is written into a file that is no longer db1.mdb.
    void open();
    void close();
    // Whether db1.mdb in the working folder is a regular file, which alone may be opened: opening a
    // pipe blocks.
    static bool sourceIsRegularFile();
    bool connected() const;

    QSqlDatabase database() const;
    // Changes each time the connection is opened afresh: statements prepared before are void.
    int generation() const { return m_generation; }

private:
    // Which file the connection has open, and whether it may write to it.
    struct SourceFile
    {
        FileIdentity identity;
        bool writable = false;
        bool regular = false;
        bool operator==(const SourceFile &other) const
        {
            return identity == other.identity && writable == other.writable;
        }
    };
    static std::optional<SourceFile> currentFile();
    QString workingFolder() const;
    QString replacedFolder() const;

    NamedConnection m_connection;
    int m_busyTimeoutMs;
    QString m_folder;
    SourceFile m_openedFile;
    QString m_openedIn; // the working folder's path when the file was opened
    int m_generation = 0;
};
