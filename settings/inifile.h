#pragma once

#include "core/folderidentity.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <mutex>

// An INI file reached by its path: every read sees the latest write, whoever made it. What was
// read is kept only while the file is provably unchanged (see Snapshot), so that a file holding
// a pasted megabyte-long value is not read and decoded again at each of the many reads of a
// reset of the view. Values are UTF-8 text; the file keeps its own encoding (see IniText: files
// written on Windows are read and written as Windows wrote them).
class IniFile
{
public:
    explicit IniFile(QString path);

    const QString &fileName() const { return m_path; }

    // The values are addresses, and no page's address is longer than this. A value pasted by
    // mistake can be hundreds of megabytes: the file is read at every start, and such a value is
    // never held whole (see readText).
    static constexpr qsizetype longestText = 2 * 1024 * 1024;

    // Never fails: a file, section or key that is missing or unreadable gives the default. Of a
    // value held only in part, the part held (at least longestText + 1 bytes).
    QByteArray readString(const QByteArray &section, const QByteArray &key,
                          const QByteArray &defaultValue) const;
    // The same value as text; the empty text when missing. Of a value longer than longestText
    // characters only the first longestText + 1 are given, so that it still reads as too long;
    // *length gets the whole value's length either way.
    QString readText(const QByteArray &section, const QByteArray &key,
                     qsizetype *length = nullptr) const;

    // Throws Exception("Unable to write to <path>") when the file system refuses, and then
    // changes nothing. Writes only into the folder the path named when this object was made: once
    // the path names another (a share unmounted, a folder put in its place), throws saying so.
    void writeString(const QByteArray &section, const QByteArray &key,
                     const QByteArray &value) const;

private:
    struct Snapshot;
    std::shared_ptr<Snapshot> snapshot() const;

    QString m_path;
    FolderIdentity m_folder;
    mutable std::mutex m_mutex;
    mutable std::shared_ptr<Snapshot> m_kept;
};
