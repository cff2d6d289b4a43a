/*
 * Checks, measures and cuts UTF-8 text. Utf8Scan carries an unfinished character from one feed()
 * to the next, so a piece may end inside it; once a bad byte is met the scan stays invalid and
 * only the byte count goes on growing.
 */
#include "settings/utf8.h"

#include <QStringDecoder>

#include <algorithm>
#include <cstdint>
#include <cstring>

void Utf8Scan::feed(const char *data, qsizetype size)
{
    m_bytes += size;
    const auto *p = reinterpret_cast<const unsigned char *>(data);
    const unsigned char *const end = p + size;
    while (p < end && m_valid) {
        if (m_more > 0) {
            if ((*p & 0xC0) != 0x80) {
                m_valid = false;
                return;
            }
            m_code = (m_code << 6) | (*p++ & 0x3F);
            // Checked once the last byte is in: E2 82 AC gathers 0x20AC, above its minimum 0x800,
            // while C0 80 gathers 0, below 0x80, and is refused as overlong.
            if (--m_more == 0 &&
                (m_code < m_min || m_code > 0x10FFFF || (m_code >= 0xD800 && m_code <= 0xDFFF)))
                m_valid = false;
            continue;
        }
        // Plain ASCII, the bulk of any address, eight bytes at a time.
        const unsigned char *const ascii = p;
        while (end - p >= 8) {
            std::uint64_t eight;
            std::memcpy(&eight, p, 8);
            if (eight & 0x8080808080808080ull)
                break;
            p += 8;
        }
        while (p < end && *p < 0x80)
            ++p;
        m_units += p - ascii;
        if (p == end)
            return;
        if ((*p & 0xE0) == 0xC0) {
            m_more = 1, m_min = 0x80, m_code = *p & 0x1F;
        } else if ((*p & 0xF0) == 0xE0) {
            m_more = 2, m_min = 0x800, m_code = *p & 0x0F;
        } else if ((*p & 0xF8) == 0xF0) {
            m_more = 3, m_min = 0x10000, m_code = *p & 0x07;
        } else {
            m_valid = false;
            return;
        }
        m_units += m_more == 3 ? 2 : 1; // past U+FFFF: a surrogate pair
        ++p;
    }
}

bool isValidUtf8(const QByteArray &bytes)
{
    Utf8Scan scan;
    scan.feed(bytes.constData(), bytes.size());
    return scan.valid();
}

QString shortened(QString text, qsizetype units)
{
    if (text.size() > units) {
        // Cutting here would split a pair, so the result may be one unit longer than asked. Needs
        // units to be at least 1.
        if (text[units - 1].isHighSurrogate())
            ++units;
        text.truncate(units);
    }
    return text;
}

QString beginningOfUtf8(const QByteArray &utf8, qsizetype units)
{
    // Keeps its state between calls, so a character cut by the end of a slice is finished by the
    // next.
    QStringDecoder decoder(QStringDecoder::Utf8);
    QString text;
    // A byte gives at most one unit: each slice is as long as the units still wanted.
    for (qsizetype at = 0; at < utf8.size() && text.size() <= units;) {
        // With 5 units wanted and 2 decoded, takes at most 4 bytes: the one unit beyond the limit
        // lets shortened() see a pair that straddles it.
        const qsizetype slice = std::min(units + 1 - text.size(), utf8.size() - at);
        text += decoder(QByteArrayView(utf8).sliced(at, slice));
        at += slice;
    }
    return shortened(text, units);
}

qsizetype charactersIn(const char *p, qsizetype size)
{
    qsizetype count = 0;
    for (qsizetype i = 0; i < size; ++i)
        count += startsCharacter(p[i]);
    return count;
}
