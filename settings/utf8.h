#pragma once

#include <QByteArray>
#include <QString>

// UTF-8 checked as it streams past, in pieces cut anywhere, without decoding it: whether it is
// valid so far and how many UTF-16 units it decodes to. Overlong forms, surrogates and code points
// past U+10FFFF are not UTF-8, as for Qt's decoder.
class Utf8Scan
{
public:
    void feed(const char *data, qsizetype size);

    // Everything fed is UTF-8 and no character is left unfinished.
    bool valid() const { return m_valid && m_more == 0; }
    // Meaningful while valid().
    qsizetype utf16Length() const { return m_units; }
    qsizetype bytes() const { return m_bytes; }

private:
    bool m_valid = true;
    int m_more = 0; // continuation bytes still to come
    unsigned m_code = 0;
    unsigned m_min = 0;
    qsizetype m_units = 0;
    qsizetype m_bytes = 0;
};

// Whether the byte begins a character of UTF-8 text (is no continuation byte, 10xxxxxx).
inline bool startsCharacter(char byte)
{
    return static_cast<signed char>(byte) >= -64;
}

// How many characters the UTF-8 bytes hold, counted without decoding them.
qsizetype charactersIn(const char *p, qsizetype size);

// Whether the bytes are UTF-8: the settings file may hold a value megabytes long.
bool isValidUtf8(const QByteArray &bytes);

// At most units UTF-16 units, a surrogate pair kept whole.
QString shortened(QString text, qsizetype units);

// The first units UTF-16 units of UTF-8 text, decoded only as far as needed: megabytes decode to
// twice as many in memory.
QString beginningOfUtf8(const QByteArray &utf8, qsizetype units);
