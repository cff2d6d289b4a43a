#pragma once

#include <QByteArray>
#include <QString>

// An INI file reached by its path alone: nothing of the file is kept, so every read sees the
// latest write, whoever made it. Values are UTF-8 text; the file keeps its own encoding (see
// IniText: files written on Windows are read and written as Windows wrote them).
class IniFile
{
public:
    explicit IniFile(QString path);

    const QString &fileName() const { return m_path; }

    // Never fails: a file, section or key that is missing or unreadable gives the default.
    QByteArray readString(const QByteArray &section, const QByteArray &key,
                          const QByteArray &defaultValue) const;

    // Throws Exception("Unable to write to <path>") when the file system refuses, and then
    // changes nothing.
    void writeString(const QByteArray &section, const QByteArray &key,
                     const QByteArray &value) const;

private:
    QString m_path;
};
