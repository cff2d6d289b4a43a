/*
 * Finds kept addresses for a typed text. Builder::add() puts addresses one after another into a
 * single buffer, each ended by '\0' and known by the offset where it starts; they must come most
 * recent first, since a smaller offset is taken as more recent. Builder::finish() sorts the
 * offsets of hosts and words by the text that follows them. ranked() then searches hosts, words
 * and finally the whole buffer, leaving out what earlier searches chose. The buffer may hold
 * capital ASCII letters, so searches fold its bytes as they compare.
 */
#include "history/addressindex.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <limits>

namespace {

bool isWordByte(unsigned char c)
{
    // Bytes of a multi-byte UTF-8 character count as letters: Cyrillic words are words too.
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c >= 0x80;
}

// Whether a word begins at `at` (not before the host): the host's first byte, or a word byte
// after one that is not.
bool beginsWord(std::string_view text, size_t at, size_t host)
{
    return isWordByte(static_cast<unsigned char>(text[at])) &&
           (at == host || !isWordByte(static_cast<unsigned char>(text[at - 1])));
}

unsigned char folded(char c)
{
    const auto byte = static_cast<unsigned char>(c);
    // One comparison checks both ends: '@' gives -1, a huge unsigned number, and 'Z' gives 25.
    // Bytes from 0x80 up stay as they are, so capitals outside ASCII are not folded.
    return unsigned(byte - 'A') < 26u ? byte + ('a' - 'A') : byte;
}

std::string foldedText(std::string text)
{
    for (char &c : text)
        c = char(folded(c));
    return text;
}

// Orders two '\0'-ended texts as their folded bytes do. Both may be read eight bytes at a time:
// the buffer they are in goes on for eight bytes past its last '\0'.
int compareFolded(const char *a, const char *b)
{
    for (;; a += 8, b += 8) {
        uint64_t x = 0;
        uint64_t y = 0;
        std::memcpy(&x, a, 8);
        std::memcpy(&y, b, 8);
        // The test below is non-zero when a byte of x is 0: 0x00 - 1 borrows to 0xff and keeps its
        // top bit, while 0x61 gives 0x60 & 0x9e & 0x80 = 0. Without it equal texts would be
        // compared on into the addresses behind them.
        constexpr uint64_t ones = 0x0101010101010101ULL;
        // Bytes alike are alike folded: a run both share is passed at once, unless it ends one.
        if (x == y && ((x - ones) & ~x & (ones << 7)) == 0)
            continue;
        for (int i = 0; i < 8; ++i) {
            const unsigned char l = folded(a[i]);
            const unsigned char r = folded(b[i]);
            if (l != r)
                return l < r ? -1 : 1;
            if (l == 0)
                return 0;
        }
    }
}

// Orders the text (ended by '\0') against a lower-case prefix by the prefix's length: 0 when the
// text begins with it.
int comparePrefix(const char *text, std::string_view prefix)
{
    // A text shorter than the prefix stops at its '\0': "ya" against "yan" gives -1.
    for (const char p : prefix) {
        const unsigned char t = folded(*text++);
        if (t != static_cast<unsigned char>(p))
            return t < static_cast<unsigned char>(p) ? -1 : 1;
    }
    return 0;
}

} // namespace

std::string AddressIndex::normalised(const QString &text)
{
    return text.trimmed().toLower().toStdString();
}

size_t AddressIndex::hostStart(const std::string_view &address)
{
    size_t start = 0;
    if (const size_t scheme = address.find("://"); scheme != std::string_view::npos) {
        const std::string_view name = address.substr(0, scheme);
        if (!name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
                return isWordByte(static_cast<unsigned char>(c)) || c == '+' || c == '-' ||
                       c == '.';
            }))
            start = scheme + 3;
    }
    if (foldedText(std::string(address.substr(start, 4))) == "www.")
        start += 4;
    return start;
}

void AddressIndex::Builder::add(const QString &address)
{
    if (address.isEmpty())
        return;
    const size_t hash = qHash(address);
    if (const auto seen = m_seen.constFind(hash); seen != m_seen.cend()) {
        const uint32_t start = *seen;
        const QString earlier = m_originals.contains(start)
                                    ? m_originals.value(start)
                                    : QString::fromUtf8(m_text.c_str() + start);
        if (earlier == address)
            return;
    }
    const std::string lower = address.toLower().toStdString();
    std::string kept = address.toStdString();
    // Offsets are 32-bit: a history past 4 GB keeps its most recent part.
    if (m_text.size() + std::max(lower.size(), kept.size()) + 1 >=
        std::numeric_limits<uint32_t>::max() - 8)
        return;
    // Fits: the limit above leaves room below 2^32 for this text, its '\0' and the 8 bytes
    // finish() appends.
    const auto start = uint32_t(m_text.size());
    m_seen.insert(hash, start);
    m_starts.push_back(start);
    // Where folding ASCII letters is enough to get the lower-case form, the buffer takes the
    // address as written. A Cyrillic capital is not folded, so the lower-case form goes into the
    // buffer and the address itself into m_originals.
    if (foldedText(kept) != lower) {
        m_originals.insert(start, address);
        kept = lower;
    }
    m_text.append(kept).push_back('\0');

    // Offsets found in lower hold in the buffer as well, because the stored text matches it byte
    // for byte apart from ASCII case.
    const size_t host = hostStart(lower);
    m_hosts.emplace_back(uint32_t(start + host), start);
    const size_t wordsEnd = std::min(lower.size(), host + size_t(wordStartBytes));
    for (size_t i = host; i < wordsEnd; ++i) {
        // The host's first word is the host start, already kept for the first rank; it is a word
        // of the second rank too, kept once here.
        if (beginsWord(lower, i, host))
            m_words.emplace_back(uint32_t(start + i), start);
    }
}

AddressIndex AddressIndex::Builder::finish()
{
    AddressIndex index;
    m_seen = {};
    index.m_text = std::move(m_text);
    // compareFolded() reads eight bytes at a time, so this must come before the sorting.
    index.m_text.append(8, '\0');
    index.m_text.shrink_to_fit();
    index.m_starts = std::move(m_starts);
    index.m_starts.shrink_to_fit();
    index.m_originals = std::move(m_originals);
    // Capitals count towards their small letter, as nextOccurrence() looks up bytes of a
    // lower-case needle.
    for (const char c : index.m_text)
        ++index.m_byteCounts[folded(c)];
    index.sortStarts(m_hosts, index.m_hosts);
    index.sortStarts(m_words, index.m_words);
    *this = Builder();
    return index;
}

void AddressIndex::sortStarts(std::vector<std::pair<uint32_t, uint32_t>> &starts,
                              SortedStarts &into) const
{
    const char *text = m_text.data();
    // Equal texts occur when addresses differ only before the host, by http and https for
    // instance; the offset then puts the more recent first.
    std::sort(starts.begin(), starts.end(), [text](const auto &a, const auto &b) {
        const int order = compareFolded(text + a.first, text + b.first);
        return order != 0 ? order < 0 : a.first < b.first;
    });
    into.offsets.reserve(starts.size());
    for (const auto &[offset, address] : starts)
        into.offsets.push_back(offset);
    // Each run of blockSize sorted starts gets a list of its most recent addresses, so
    // mostRecent() can take in a whole run without visiting every start. Starts of addresses 40,
    // 0, 40 and 17 give 0, 17, 40.
    for (size_t block = 0; block < starts.size(); block += blockSize) {
        std::vector<uint32_t> best;
        for (size_t i = block; i < std::min(starts.size(), block + blockSize); ++i)
            best.push_back(starts[i].second);
        std::sort(best.begin(), best.end());
        best.erase(std::unique(best.begin(), best.end()), best.end());
        // A fixed length lets the list of block b be found at b * defaultLimit.
        best.resize(defaultLimit, std::numeric_limits<uint32_t>::max());
        into.blockBest.insert(into.blockBest.end(), best.begin(), best.end());
    }
    starts = {};
}

uint32_t AddressIndex::addressAt(uint32_t offset) const
{
    // The last start not after the offset: with starts 0, 20 and 45, offset 27 belongs to 20. The
    // first start is 0, so an offset in the buffer has a start to step back to.
    return *(std::upper_bound(m_starts.begin(), m_starts.end(), offset) - 1);
}

QString AddressIndex::original(uint32_t start) const
{
    const auto found = m_originals.constFind(start);
    return found != m_originals.cend() ? *found : QString::fromUtf8(m_text.c_str() + start);
}

namespace {

// The limit smallest distinct values seen, ascending.
class Best
{
public:
    Best(size_t limit, const std::vector<uint32_t> &taken) : m_limit(limit), m_taken(taken) {}

    // Whether a value this large could still get in.
    bool wants(uint32_t value) const
    {
        // The limit must be at least 1, or back() would read an empty list; ranked() sees to that.
        return m_values.size() < m_limit || value < m_values.back();
    }
    void offer(uint32_t value)
    {
        if (!wants(value) || std::find(m_taken.begin(), m_taken.end(), value) != m_taken.end())
            return;
        const auto at = std::lower_bound(m_values.begin(), m_values.end(), value);
        if (at != m_values.end() && *at == value)
            return;
        // With limit 3 and 5, 9, 12 held, 7 goes in after 5 and 12 drops out.
        m_values.insert(at, value);
        if (m_values.size() > m_limit)
            m_values.pop_back();
    }
    const std::vector<uint32_t> &values() const { return m_values; }

private:
    size_t m_limit;
    const std::vector<uint32_t> &m_taken;
    std::vector<uint32_t> m_values;
};

} // namespace

std::vector<uint32_t> AddressIndex::mostRecent(const SortedStarts &starts, std::string_view prefix,
                                               const std::vector<uint32_t> &taken,
                                               size_t limit) const
{
    const auto &offsets = starts.offsets;
    const char *text = m_text.data();
    // The starts are sorted by folded bytes, the order comparePrefix() uses, so those matching the
    // prefix lie together: lo is the first of them and hi the one past the last.
    const auto lo = std::partition_point(offsets.begin(), offsets.end(), [&](uint32_t offset) {
        return comparePrefix(text + offset, prefix) < 0;
    });
    const auto hi = std::partition_point(lo, offsets.end(), [&](uint32_t offset) {
        return comparePrefix(text + offset, prefix) == 0;
    });
    Best best(limit, taken);
    auto i = size_t(lo - offsets.begin());
    const auto end = size_t(hi - offsets.begin());
    // A block's list holds its defaultLimit most recent addresses: enough for the limit wanted
    // besides those taken.
    const bool blocksSuffice = taken.size() + limit <= size_t(defaultLimit);
    // Whole blocks inside the range are taken by their lists, the ends start by start. Were
    // blockSize 64, a range from 60 up to 200 would go singly to 64, by lists to 192 and singly
    // again to 200.
    while (i < end) {
        const size_t block = i / blockSize;
        if (blocksSuffice && i % blockSize == 0 && i + blockSize <= end) {
            const uint32_t *list = starts.blockBest.data() + block * defaultLimit;
            for (int k = 0; k < defaultLimit && best.wants(list[k]); ++k)
                best.offer(list[k]);
            i += blockSize;
        } else {
            best.offer(addressAt(offsets[i]));
            ++i;
        }
    }
    return best.values();
}

namespace {

// Finds a byte, or its upper-case twin, in a text: memchr for each, each looked for again only
// once passed.
class ByteFinder
{
public:
    ByteFinder(char lower, const char *end)
        : m_lower{lower}, m_upper{char(std::toupper(static_cast<unsigned char>(lower)))}, m_end(end)
    {
    }
    const char *next(const char *from)
    {
        const char *lower = m_lower.next(from, m_end);
        if (m_upper.byte == m_lower.byte)
            return lower;
        const char *upper = m_upper.next(from, m_end);
        if (!lower || !upper)
            return lower ? lower : upper;
        return std::min(lower, upper);
    }

private:
    struct Cursor
    {
        char byte;
        const char *at = nullptr;
        bool exhausted = false;
        const char *next(const char *from, const char *end)
        {
            // A hit still ahead is used again, and a byte that has run out is not looked for
            // again; otherwise a rare capital would cost a scan to the end at each step. This
            // holds only while from never moves back.
            if (exhausted || (at && at >= from))
                return exhausted ? nullptr : at;
            at = from < end ? static_cast<const char *>(std::memchr(from, byte, size_t(end - from)))
                            : nullptr;
            exhausted = !at;
            return at;
        }
    };
    Cursor m_lower;
    Cursor m_upper;
    const char *m_end;
};

} // namespace

// Where the needle (lower case) next occurs in [from, end): found through its rarest byte, which
// memchr skips to far faster than a search for the whole needle moves.
const char *AddressIndex::nextOccurrence(const char *from, const char *end,
                                         std::string_view needle) const
{
    // Needs a needle of at least one byte. rare is the place in it of the byte least frequent in
    // the whole buffer.
    size_t rare = 0;
    for (size_t i = 1; i < needle.size(); ++i) {
        if (m_byteCounts[static_cast<unsigned char>(needle[i])] <
            m_byteCounts[static_cast<unsigned char>(needle[rare])])
            rare = i;
    }
    ByteFinder finder(needle[rare], end);
    // A match at or after from has its rare byte at least rare bytes on. With needle "exam" and x
    // the rarest, rare is 1, and an x at 41 makes 40 the start to try.
    for (const char *at = from + rare; at < end;) {
        at = finder.next(at);
        if (!at)
            return nullptr;
        const char *start = at - rare;
        if (size_t(end - start) >= needle.size() && comparePrefix(start, needle) == 0)
            return start;
        ++at;
    }
    return nullptr;
}

std::vector<uint32_t> AddressIndex::holding(std::string_view needle,
                                            const std::vector<uint32_t> &taken, size_t limit) const
{
    std::vector<uint32_t> found;
    const char *text = m_text.data();
    const char *end = text + m_text.size();
    const char *from = text;
    // The buffer runs from the most recent address to the oldest, so the first hits are the ones
    // wanted and the scan can stop at limit.
    while (found.size() < limit && from < end) {
        const char *hit = nextOccurrence(from, end, needle);
        if (!hit)
            break;
        const uint32_t address = addressAt(uint32_t(hit - text));
        if (std::find(taken.begin(), taken.end(), address) == taken.end())
            found.push_back(address);
        // On to the next address: one hit is enough.
        from = text + address + std::strlen(text + address) + 1;
    }
    return found;
}

std::vector<AddressIndex::Suggestion> AddressIndex::ranked(const QString &typed, int limit) const
{
    const std::string text = normalised(typed);
    if (text.empty() || limit <= 0 || m_starts.empty())
        return {};
    const std::string key = text.substr(hostStart(text));
    std::vector<uint32_t> chosen;
    std::vector<Suggestion> suggestions;
    auto take = [&](int rank, const std::vector<uint32_t> &more) {
        chosen.insert(chosen.end(), more.begin(), more.end());
        for (uint32_t start : more)
            suggestions.push_back({rank, original(start)});
    };
    if (!key.empty())
        take(1, mostRecent(m_hosts, key, chosen, size_t(limit)));
    // Words begin with a word byte, so other text cannot match. For "exa", example.org has rank 1,
    // docs.example.org 2 and hexagon.org 3.
    if (chosen.size() < size_t(limit) && isWordByte(static_cast<unsigned char>(text[0])))
        take(2, mostRecent(m_words, text, chosen, size_t(limit) - chosen.size()));
    if (chosen.size() < size_t(limit))
        take(3, holding(text, chosen, size_t(limit) - chosen.size()));
    return suggestions;
}

bool AddressIndex::holds(const QString &address) const
{
    const std::string lower = address.toLower().toStdString();
    const std::string_view key = std::string_view(lower).substr(hostStart(lower));
    const char *text = m_text.data();
    // The host starts that begin with the key, then those that are exactly it.
    const auto lo =
        std::partition_point(m_hosts.offsets.begin(), m_hosts.offsets.end(),
                             [&](uint32_t at) { return comparePrefix(text + at, key) < 0; });
    const auto hi = std::partition_point(
        lo, m_hosts.offsets.end(), [&](uint32_t at) { return comparePrefix(text + at, key) == 0; });
    return std::any_of(lo, hi, [&](uint32_t at) {
        return text[at + key.size()] == '\0' && original(addressAt(at)) == address;
    });
}

QStringList AddressIndex::suggest(const QString &typed, int limit) const
{
    QStringList addresses;
    for (const Suggestion &suggestion : ranked(typed, limit))
        addresses.append(suggestion.address);
    return addresses;
}

int AddressIndex::rankOf(const QString &address, const QString &typed)
{
    // Applies the rules of ranked() to one address without the index, so the two must change
    // together; 0 means no match.
    const std::string text = normalised(typed);
    const std::string lower = address.toLower().toStdString();
    if (text.empty())
        return 0;
    const std::string_view key = std::string_view(text).substr(hostStart(text));
    if (!key.empty() &&
        std::string_view(lower).substr(hostStart(lower)).substr(0, key.size()) == key)
        return 1;
    const size_t host = hostStart(lower);
    // Each occurrence is tried until one fits, as the first may lie inside a word: in
    // "hexa.org/exa" the one at 1 does, the one at 9 begins a word.
    for (size_t at = lower.find(text); at != std::string::npos; at = lower.find(text, at + 1)) {
        if (at >= host && at < host + size_t(wordStartBytes) && beginsWord(lower, at, host))
            return 2;
    }
    return lower.find(text) != std::string::npos ? 3 : 0;
}

qsizetype AddressIndex::SortedStarts::memoryBytes() const
{
    return qsizetype((offsets.capacity() + blockBest.capacity()) * sizeof(uint32_t));
}

qsizetype AddressIndex::memoryBytes() const
{
    qsizetype originals = 0;
    // An estimate, by capacity since reserved room takes memory too, at two bytes for each UTF-16
    // unit.
    for (const QString &address : m_originals)
        originals += qsizetype(sizeof(QString) + 2 * address.capacity() + 32);
    return qsizetype(m_text.capacity() + m_starts.capacity() * sizeof(uint32_t)) + originals +
           m_hosts.memoryBytes() + m_words.memoryBytes();
}
