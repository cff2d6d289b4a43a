/*
 * Stands between the file's encoding and the UTF-8 its callers use, leaving the INI rules to
 * IniDocument. A UTF-16 file becomes UTF-8 once, on construction, and is turned back in
 * fileBytes(); an 8-bit file stays as its own bytes, and its values are decoded one at a time as
 * they are read.
 */
#include "settings/initext.h"

#include "settings/utf8.h"
#include "settings/windows1251.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace {

const QByteArray utf16Mark("\xFF\xFE", 2);

QByteArray utf8FromUtf16(const QByteArray &bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf16LE, QStringDecoder::Flag::Stateless);
    return QString(decoder(bytes.mid(utf16Mark.size()))).toUtf8();
}

} // namespace

IniText::IniText(const QByteArray &fileBytes)
    : m_utf16(fileBytes.startsWith(utf16Mark)),
      m_document(m_utf16 ? utf8FromUtf16(fileBytes) : fileBytes)
{
}

// Asked only when a value is written: reading needs to know only the value's own encoding.
bool IniText::windows1251() const
{
    return !m_utf16 && !isValidUtf8(m_document.bytes());
}

std::optional<QByteArray> IniText::value(const QByteArray &section, const QByteArray &key) const
{
    std::optional<QByteArray> found = m_document.value(section, key);
    if (found && !m_utf16 && !isValidUtf8(*found))
        found = Windows1251::decode(*found).toUtf8();
    return found;
}

void IniText::setValue(const QByteArray &section, const QByteArray &key,
                       const QByteArray &utf8Value)
{
    const QString text = QString::fromUtf8(utf8Value);
    // encode() would turn characters outside the code page into '?', so such a value goes in as
    // UTF-8; value() judges each value by itself and still reads it back correctly.
    if (windows1251() && Windows1251::canEncode(text))
        m_document.setValue(section, key, Windows1251::encode(text));
    else
        m_document.setValue(section, key, utf8Value);
}

QByteArray IniText::fileBytes() const
{
    if (!m_utf16)
        return m_document.bytes();
    QStringEncoder encoder(QStringEncoder::Utf16LE, QStringEncoder::Flag::Stateless);
    return utf16Mark + QByteArray(encoder(QString::fromUtf8(m_document.bytes())));
}
