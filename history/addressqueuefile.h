#pragma once

#include <QString>
#include <QStringList>

// Addresses confirmed but not yet stored in their database, kept on disk so that closing the
// program, a crash or a power cut loses none: one address a line, each line synced before append()
// returns. Several running copies may share a file: every change is made under a lock of its
// folder's, and none waits for that lock longer than a moment.
class AddressQueueFile
{
public:
    explicit AddressQueueFile(QString path);

    // The queue of a database file lives beside it, so that it goes wherever the file goes (a
    // renamed or moved working folder).
    static QString besideDatabase(const QString &databasePath);
    // The queue of the address server, in the user's data folder: one for every setting of the
    // server, so that what was confirmed under a setting that was refused or has since changed
    // reaches the server the desk is set to now.
    static QString forServer();
    // Where earlier versions kept the queue of a store (a database's path, "postgresql:" and a
    // connection string): taken over at start.
    static QString formerPathFor(const QString &storeKey);

    QString path() const { return m_path; }
    // Why the queue cannot be used (something other than a regular file at its path); empty when
    // it can. Checked without waiting: a pipe at the path is never opened for reading.
    QString problem() const;
    // False when the address could not be written to disk (why says why): nothing of it is left
    // in the file.
    bool append(const QString &address, QString *why = nullptr) const;
    bool append(const QStringList &addresses, QString *why = nullptr) const;
    QStringList read() const;
    // Takes the first line holding the address out of the file; false when there was none.
    bool remove(const QString &address) const;
    // The same for each address, in one rewrite of the file.
    bool remove(const QStringList &addresses) const;
    // Moves what another queue holds to the end of this one; the other file is gone after.
    bool takeOver(const QString &otherPath) const;

private:
    QString m_path;
};
