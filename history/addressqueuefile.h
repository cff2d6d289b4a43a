#pragma once

#include <QString>
#include <QStringList>

// Addresses confirmed but not yet stored in their database, kept on disk in the user's data folder
// so that closing the program, a crash or a power cut loses none: one file per database, one
// address a line, each line synced before append() returns. Several running copies may share a
// file: every change is made under a lock of the file's own.
class AddressQueueFile
{
public:
    explicit AddressQueueFile(QString path);

    // The queue of the database at databasePath, in the user's data folder.
    static QString pathFor(const QString &databasePath);

    QString path() const { return m_path; }
    // False when the address could not be written to disk.
    bool append(const QString &address) const;
    QStringList read() const;
    // Takes the first line holding the address out of the file; false when there was none.
    bool remove(const QString &address) const;
    // The same for each address, in one rewrite of the file.
    bool remove(const QStringList &addresses) const;

private:
    QString m_path;
};
