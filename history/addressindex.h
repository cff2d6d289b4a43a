#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// An in-memory index of remembered addresses that answers a keystroke's suggestions in well under a
// frame, however long the history. Suggestions are ranked as people expect of an address bar:
//   1. addresses whose host (without "scheme://" and "www.") begins with the text;
//   2. then those where any word (a run of letters and digits) begins with it;
//   3. then any other that holds it;
// the most recently added first within each, letter case ignored, each address once.
//
// The addresses are kept once, in their own letter case, in one buffer, newest first, so that a
// smaller offset is a more recent address; they are compared with ASCII letters folded to lower
// case. (An address whose other letters differ in case, "Новости", is kept lower-cased, its own
// spelling beside.) Two sorted arrays of offsets into it, one for host starts and one for
// word starts, find every address where a word begins with the text by binary search; each block
// of those arrays keeps its most recent addresses, so the most recent of a range of any length
// are found by visiting blocks, not entries. The rest ("holds it") is one scan of the buffer from
// the newest address, stopped as soon as enough are found.
class AddressIndex
{
public:
    static constexpr int defaultLimit = 12;
    // Words are indexed within this many bytes from the host's start: an address pasted with a
    // long query would otherwise cost more for its words than for its text. A word further on is
    // found as text the address holds (the third rank).
    static constexpr int wordStartBytes = 96;

    // Adds addresses newest first; an address already added, or empty, is skipped.
    class Builder
    {
    public:
        void add(const QString &address);
        AddressIndex finish();

    private:
        friend class AddressIndex;
        std::string m_text;
        std::vector<uint32_t> m_starts;
        QHash<uint32_t, QString> m_originals;
        std::vector<std::pair<uint32_t, uint32_t>> m_hosts; // (host start, address start)
        std::vector<std::pair<uint32_t, uint32_t>> m_words; // (word start, address start)
        QHash<size_t, uint32_t> m_seen;                     // hash of an address -> its start
    };

    AddressIndex() = default;

    struct Suggestion
    {
        int rank; // 1: the host begins with the text, 2: a word does, 3: it holds the text
        QString address;
    };
    // The best suggestions for the typed text, at most limit of them, best first.
    std::vector<Suggestion> ranked(const QString &typed, int limit = defaultLimit) const;
    QStringList suggest(const QString &typed, int limit = defaultLimit) const;
    // The rank the address would have for the typed text; 0 when it does not hold it.
    static int rankOf(const QString &address, const QString &typed);
    // Whether the index holds exactly this address.
    bool holds(const QString &address) const;
    qsizetype size() const { return qsizetype(m_starts.size()); }
    // The address added n-th before the newest (0: the newest).
    QString at(qsizetype n) const { return original(m_starts[size_t(n)]); }
    // Bytes held by the index.
    qsizetype memoryBytes() const;

    // The text as the index compares it: trimmed, lower-cased, UTF-8.
    static std::string normalised(const QString &text);
    // Where the host begins in a normalised address: after "scheme://" and "www.".
    static size_t hostStart(const std::string_view &address);

private:
    // Offsets of word (or host) starts sorted by the text that follows them, with each block's
    // most recent addresses.
    struct SortedStarts
    {
        std::vector<uint32_t> offsets;
        std::vector<uint32_t> blockBest; // per block, its best addresses' starts, ascending
        qsizetype memoryBytes() const;
    };
    static constexpr int blockSize = 128;

    void sortStarts(std::vector<std::pair<uint32_t, uint32_t>> &starts, SortedStarts &into) const;
    // The most recent addresses (their starts, ascending) where an entry of starts begins with
    // prefix, skipping those in taken; at most limit.
    std::vector<uint32_t> mostRecent(const SortedStarts &starts, std::string_view prefix,
                                     const std::vector<uint32_t> &taken, size_t limit) const;
    std::vector<uint32_t> holding(std::string_view needle, const std::vector<uint32_t> &taken,
                                  size_t limit) const;
    const char *nextOccurrence(const char *from, const char *end, std::string_view needle) const;
    uint32_t addressAt(uint32_t offset) const;
    QString original(uint32_t start) const;

    // The addresses, newest first, each ended by '\0'; eight more '\0' at the end let comparisons
    // read eight bytes at a time.
    std::string m_text;
    std::vector<uint32_t> m_starts; // where each address begins in m_text
    // Addresses kept lower-cased in m_text (letters other than ASCII ones in upper case), by start.
    QHash<uint32_t, QString> m_originals;
    SortedStarts m_hosts;
    SortedStarts m_words;
    std::array<uint64_t, 256> m_byteCounts{}; // how often each byte occurs in m_text, folded
};
