#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

#include <memory>

class HeldFolder;

// Addresses confirmed but not yet stored in their database, kept on disk so that closing the
// program, a crash or a power cut loses none: one address a line, each line synced before append()
// returns. Several running copies may share a file: every change is made under a lock of its
// folder's, and none waits for that lock longer than a moment. The servers' queue, shared by every
// server a desk may be set to, marks each line with the server it waits for (server), and each
// copy sees only its own server's lines. The folder is followed by what it was when the queue was
// opened, never by its path: renamed, it still holds the queue; a mount gone from over it never has
// a folder made in its place.
class AddressQueueFile
{
public:
    explicit AddressQueueFile(QString path, QString server = {});

    // The queue of a database file lives beside it, so that it goes wherever the file goes (a
    // renamed or moved working folder).
    static QString besideDatabase(const QString &databasePath);
    // The one queue of every address server and setting, in the user's data folder: its name
    // names no server, its lines do.
    static QString forServer();
    // Where earlier versions kept the queue of a store (a database's path, "postgresql:" and a
    // connection string): taken over at start.
    static QString formerPathFor(const QString &storeKey);

    QString path() const { return m_path; }
    // The path the queue has now, for messages.
    QString shownPath() const;
    // Why the queue cannot be used (something other than a regular file at its path); empty when
    // it can. Checked without waiting: a pipe at the path is never opened for reading.
    QString problem() const;
    // False when the address could not be written to disk (why says why): nothing of it is left
    // in the file.
    bool append(const QString &address, QString *why = nullptr) const;
    bool append(const QStringList &addresses, QString *why = nullptr) const;
    // This queue's server's addresses (or the unmarked ones of a queue without a server).
    QStringList read() const;
    // Lines an earlier version left unmarked become this queue's server's.
    bool claimUnmarked() const;
    // How many addresses wait for each other server than this queue's, by its mark.
    QMap<QString, int> waitingForOthers() const;
    // Takes the first line holding the address out of the file; false when there was none.
    bool remove(const QString &address) const;
    // The same for each address, in one rewrite of the file.
    bool remove(const QStringList &addresses) const;
    // Moves what another queue holds to the end of this one (its unmarked lines marked as this
    // queue's); the other file is gone after.
    bool takeOver(const QString &otherPath) const;

private:
    QString folderReached() const;
    QString fileReached() const;
    bool ensureFolder(QString *why) const;
    QString told(const QString &why) const;

    QString m_path;
    QString m_server;
    // The folder that must be the one it was; m_relative leads from it to the file, through the
    // only folders that may be made.
    std::shared_ptr<const HeldFolder> m_anchor;
    QString m_relative;
};
