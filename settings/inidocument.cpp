/*
 * Looks up and edits values in an INI text kept as raw bytes, so that an edit leaves the rest of
 * the file as it was. lines() splits the bytes into offsets, locate() walks them to find a section
 * and key, and the public methods work from the offsets it returns. Those offsets fit only the
 * bytes they were taken from, so an edit has to drop the cached lines. Names match without regard
 * to ASCII case, and the first match counts.
 */
#include "settings/inidocument.h"

#include <algorithm>
#include <cstring>

namespace {

const QByteArray utf8Bom("\xEF\xBB\xBF");

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

bool isQuote(char c)
{
    return c == '"' || c == '\'';
}

// [begin, end) of bytes without the blanks at both ends.
std::pair<qsizetype, qsizetype> trimmed(const QByteArray &bytes, qsizetype begin, qsizetype end)
{
    while (begin < end && isBlank(bytes[begin]))
        ++begin;
    while (end > begin && isBlank(bytes[end - 1]))
        --end;
    return {begin, end};
}

bool sameName(const QByteArray &bytes, std::pair<qsizetype, qsizetype> range,
              const QByteArray &name)
{
    const QByteArrayView text(bytes.constData() + range.first, range.second - range.first);
    return text.compare(name, Qt::CaseInsensitive) == 0;
}

// Takes off one matching pair only: "a" gives a, while "a' and a lone quote stay as they are.
QByteArray unquoted(QByteArray value)
{
    if (value.size() >= 2 && isQuote(value.front()) && value.front() == value.back())
        return value.mid(1, value.size() - 2);
    return value;
}

// What the reading rules would change (outer blanks, an outer pair of quotes) is protected by a
// pair of double quotes, which the reader takes off again.
QByteArray encoded(const QByteArray &value)
{
    if (value.isEmpty())
        return value;
    const bool outerBlank = isBlank(value.front()) || isBlank(value.back());
    const bool outerQuotes =
        value.size() >= 2 && isQuote(value.front()) && value.front() == value.back();
    // A value that is itself "a" with its quotes is written as ""a"", and unquoted() gives "a"
    // back.
    if (outerBlank || outerQuotes)
        return '"' + value + '"';
    return value;
}

} // namespace

IniDocument::IniDocument(QByteArray bytes) : m_bytes(std::move(bytes)) {}

// A lone '\r' is refused too, since lines() ends a line at it and the rest of the value would be
// read as another line.
bool IniDocument::canHold(const QByteArray &value)
{
    return !value.contains('\n') && !value.contains('\r');
}

// Found with memchr, and kept until the next edit: every lookup walks the lines, and a pasted value
// may make a single line megabytes long.
const QList<IniDocument::Line> &IniDocument::lines() const
{
    if (m_lines)
        return *m_lines;
    QList<Line> result;
    const char *const data = m_bytes.constData();
    const qsizetype size = m_bytes.size();
    const auto nextOf = [&](char c, qsizetype from) {
        const void *at = std::memchr(data + from, c, size_t(size - from));
        return at ? static_cast<const char *>(at) - data : size;
    };
    // With the mark left in, a '[' right after it would not be the first character of its line,
    // and the section would be missed.
    qsizetype begin = m_bytes.startsWith(utf8Bom) ? utf8Bom.size() : 0;
    // Where the next of each line break is; looked for again only once passed.
    qsizetype nextLf = -1;
    qsizetype nextCr = -1;
    while (begin < size) {
        // A break that does not occur stays at size, which is never below begin, so the bytes are
        // not searched for it again at each line.
        if (nextLf < begin)
            nextLf = nextOf('\n', begin);
        if (nextCr < begin)
            nextCr = nextOf('\r', begin);
        const qsizetype end = std::min(nextLf, nextCr);
        qsizetype next = end;
        // "\r\n" counts as one break: in "a\r\nb" end is 1 and next moves to 2 and then 3, where b
        // begins. A lone '\r' or '\n' moves next by one.
        if (next < size && data[next] == '\r')
            ++next;
        if (next < size && data[next] == '\n' && (next == end || data[end] == '\r'))
            ++next;
        result.append({begin, end, next});
        begin = next;
    }
    m_lines = std::move(result);
    return *m_lines;
}

IniDocument::Location IniDocument::locate(const QList<Line> &lines, const QByteArray &section,
                                          const QByteArray &key) const
{
    Location found;
    bool inSection = false;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const auto [begin, end] = trimmed(m_bytes, lines[i].begin, lines[i].end);
        if (begin == end)
            continue;
        const char first = m_bytes[begin];
        if (first == '[') {
            if (inSection)
                break; // only the first matching section counts
            // The search can run past this line, so a bracket found beyond its end is dropped; an
            // unclosed "[Main" is read as Main.
            qsizetype close = m_bytes.indexOf(']', begin + 1);
            if (close < 0 || close > end)
                close = end;
            inSection = sameName(m_bytes, trimmed(m_bytes, begin + 1, close), section);
            if (inSection)
                found.sectionLine = found.lastLine = i;
            continue;
        }
        if (!inSection)
            continue;
        // The last line that is not blank, comments included: setValue() adds a new key after it,
        // ahead of the blank lines that part the sections.
        found.lastLine = i;
        if (first == ';' || found.keyLine >= 0)
            continue;
        // The first '=' divides the line, so a=b=c has the value b=c.
        const qsizetype equals = m_bytes.indexOf('=', begin);
        if (equals < 0 || equals >= end)
            continue;
        if (sameName(m_bytes, trimmed(m_bytes, begin, equals), key)) {
            found.keyLine = i;
            found.valueBegin = trimmed(m_bytes, equals + 1, end).first;
        }
    }
    return found;
}

// nullopt means there is no such key; a key with nothing after its '=' gives an empty value.
std::optional<QByteArray> IniDocument::value(const QByteArray &section, const QByteArray &key) const
{
    const QList<Line> &all = lines();
    const Location at = locate(all, section, key);
    if (at.keyLine < 0)
        return std::nullopt;
    const auto [begin, end] = trimmed(m_bytes, at.valueBegin, all[at.keyLine].end);
    return unquoted(m_bytes.mid(begin, end - begin));
}

// For bytes that come from a HeldFile, this is the offset under which its rests lists a line held
// in part.
qsizetype IniDocument::lineEndOf(const QByteArray &section, const QByteArray &key) const
{
    const QList<Line> &all = lines();
    const Location at = locate(all, section, key);
    return at.keyLine < 0 ? -1 : all[at.keyLine].end;
}

// The first break in the file decides, so added lines look like the existing ones; a file without
// any gets "\n".
QByteArray IniDocument::lineBreak() const
{
    const qsizetype at = m_bytes.indexOf('\n');
    const qsizetype cr = m_bytes.indexOf('\r');
    if (cr >= 0 && (at < 0 || cr < at))
        return cr + 1 < m_bytes.size() && m_bytes[cr + 1] == '\n' ? "\r\n" : "\r";
    return "\n";
}

void IniDocument::setValue(const QByteArray &section, const QByteArray &key,
                           const QByteArray &value)
{
    Q_ASSERT(canHold(value));
    // A copy, not a reference: the reset on the next line destroys the cached list.
    const QList<Line> all = lines();
    m_lines.reset(); // every branch below edits the bytes
    const Location at = locate(all, section, key);
    const QByteArray eol = lineBreak();
    if (at.keyLine >= 0) {
        const Line &line = all[at.keyLine];
        // Starts after the blanks that follow '=', so "key = old" keeps its spacing; blanks after
        // the old value go with it.
        m_bytes.replace(at.valueBegin, line.end - at.valueBegin, encoded(value));
        return;
    }
    const QByteArray entry = key + '=' + encoded(value);
    if (at.sectionLine >= 0) {
        const Line &last = all[at.lastLine];
        // Here the break goes before the entry: "[A]\nx=1" becomes "[A]\nx=1\ny=2", still without
        // a break at the end.
        if (last.next == last.end) // the file ends on this line without a line break
            m_bytes.insert(last.end, eol + entry);
        else
            m_bytes.insert(last.next, entry + eol);
        return;
    }
    // Without a break the new header would join the last line. A file holding only the byte order
    // mark counts as empty and gets none.
    if (!m_bytes.isEmpty() && !m_bytes.endsWith('\n') && !m_bytes.endsWith('\r') &&
        m_bytes != utf8Bom)
        m_bytes.append(eol);
    m_bytes.append('[' + section + ']' + eol + entry + eol);
}
