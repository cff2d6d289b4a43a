#include "history/addresssuggester.h"

#include <algorithm>
#include <utility>

namespace {

// Past this many rows added since the index was read, it is read afresh.
constexpr int recentLimit = 5000;

} // namespace

AddressSuggester::AddressSuggester(QObject *parent) : QObject(parent) {}

AddressSuggester::~AddressSuggester() = default;

void AddressSuggester::adoptIndex(std::shared_ptr<const AddressIndex> index, bool complete)
{
    // Rows remembered meanwhile that the new index already holds are dropped from the recent ones.
    m_index = std::move(index);
    m_recent.removeIf([this](const QString &address) {
        if (!m_index->holds(address))
            return false;
        m_recentSet.remove(address);
        return true;
    });
    m_complete = complete;
    Q_EMIT grown();
    if (m_complete)
        Q_EMIT completed();
}

void AddressSuggester::learn(const QStringList &addresses)
{
    bool any = false;
    for (const QString &address : addresses) {
        if (!address.isEmpty() && !knows(address)) {
            m_recent.append(address);
            m_recentSet.insert(address);
            any = true;
        }
    }
    if (any) {
        askForIndexWhenFull();
        // Text being typed meets what another desk has just added.
        Q_EMIT grown();
    }
}

bool AddressSuggester::knows(const QString &address) const
{
    return m_recentSet.contains(address) || (m_index && m_index->holds(address));
}

void AddressSuggester::askForIndexWhenFull()
{
    if (m_recent.size() <= recentLimit || !m_complete)
        return;
    m_complete = false;
    Q_EMIT indexWanted();
}

void AddressSuggester::forgetAddedSinceIndex()
{
    m_recent.clear();
    m_recentSet.clear();
    m_complete = false;
}

void AddressSuggester::remember(const QString &address)
{
    if (address.isEmpty())
        return;
    if (m_recentSet.contains(address))
        m_recent.removeAll(address);
    m_recent.append(address);
    m_recentSet.insert(address);
    askForIndexWhenFull();
}

QStringList AddressSuggester::suggest(const QString &typed) const
{
    std::vector<AddressIndex::Suggestion> found;
    // The rows added since the index was read are the newest: first within their rank.
    for (auto it = m_recent.crbegin(); it != m_recent.crend(); ++it) {
        if (const int rank = AddressIndex::rankOf(*it, typed))
            found.push_back({rank, *it});
    }
    if (m_index) {
        for (AddressIndex::Suggestion &suggestion : m_index->ranked(typed))
            found.push_back(std::move(suggestion));
    }
    std::stable_sort(found.begin(), found.end(),
                     [](const auto &a, const auto &b) { return a.rank < b.rank; });
    QStringList suggestions;
    for (const AddressIndex::Suggestion &suggestion : found) {
        if (suggestions.size() == AddressIndex::defaultLimit)
            break;
        if (!suggestions.contains(suggestion.address))
            suggestions.append(suggestion.address);
    }
    return suggestions;
}

qsizetype AddressSuggester::memoryBytes() const
{
    return m_index ? m_index->memoryBytes() : 0;
}
