#pragma once

#include "settings/inidocument.h"

// The settings file in the encodings a Windows INI file comes in, over the INI rules of
// IniDocument. A file that starts with the UTF-16LE mark is UTF-16LE throughout, and stays so.
// Any other file is 8-bit: a value that is valid UTF-8 reads as UTF-8 (files this program wrote),
// one that is not reads as Windows-1251 (files written on Windows). A value written keeps
// the file as it is: Windows-1251 when the file already holds Windows-1251 and the value fits in
// it, UTF-8 otherwise. Values in and out are UTF-8; every other line keeps its bytes.
class IniText
{
public:
    explicit IniText(const QByteArray &fileBytes);

    std::optional<QByteArray> value(const QByteArray &section, const QByteArray &key) const;
    void setValue(const QByteArray &section, const QByteArray &key, const QByteArray &utf8Value);
    QByteArray fileBytes() const;
    // The file's own bytes, but UTF-8 for a UTF-16 file.
    const IniDocument &document() const { return m_document; }

private:
    // An 8-bit file that is not UTF-8 throughout.
    bool windows1251() const;

    bool m_utf16;
    IniDocument m_document; // UTF-8 for a UTF-16 file; the file's own bytes otherwise
};
