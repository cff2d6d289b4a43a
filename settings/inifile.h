#pragma once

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

    // Never fails: a file, section or key that is missing or unreadable gives the default.
    QByteArray readString(const QByteArray &section, const QByteArray &key,
                          const QByteArray &defaultValue) const;
    // The same value as text; the empty text when missing.
    QString readText(const QByteArray &section, const QByteArray &key) const;

    // Throws Exception("Unable to write to <path>") when the file system refuses, and then
    // changes nothing.
    void writeString(const QByteArray &section, const QByteArray &key,
                     const QByteArray &value) const;

private:
    struct Snapshot;
    std::shared_ptr<Snapshot> snapshot() const;

    QString m_path;
    mutable std::mutex m_mutex;
    mutable std::shared_ptr<Snapshot> m_kept;
};
