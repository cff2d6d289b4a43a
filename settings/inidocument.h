#pragma once

#include <QByteArray>
#include <QList>

#include <optional>

// The text of an INI file, read and edited by the rules that files written on Windows rely on:
// section and key names match without regard to case, blanks around names and values are ignored,
// a value wrapped in a matching pair of quotes loses them, ';' starts a comment line, and the
// first matching section and key win. Editing touches only the bytes of the one value.
class IniDocument
{
public:
    explicit IniDocument(QByteArray bytes = {});

    std::optional<QByteArray> value(const QByteArray &section, const QByteArray &key) const;
    // Where the key's line ends (before its line break); -1 when the key is missing.
    qsizetype lineEndOf(const QByteArray &section, const QByteArray &key) const;

    // Sets the value, adding the key or the section where missing; every other byte stays.
    // The value must hold no line break (see canHold).
    void setValue(const QByteArray &section, const QByteArray &key, const QByteArray &value);

    static bool canHold(const QByteArray &value);

    const QByteArray &bytes() const { return m_bytes; }

private:
    struct Line
    {
        qsizetype begin; // first byte of the content
        qsizetype end;   // one past the content, before the line break
        qsizetype next;  // first byte of the next line
    };
    struct Location
    {
        qsizetype sectionLine = -1; // index into the lines, -1 when the section is missing
        qsizetype lastLine = -1;    // last non-blank line of the section
        qsizetype keyLine = -1;     // -1 when the key is missing
        qsizetype valueBegin = -1;  // where the key's raw value starts
    };

    const QList<Line> &lines() const;
    Location locate(const QList<Line> &lines, const QByteArray &section,
                    const QByteArray &key) const;
    QByteArray lineBreak() const;

    QByteArray m_bytes;
    mutable std::optional<QList<Line>> m_lines;
};
