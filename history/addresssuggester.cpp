#include "history/addresssuggester.h"

#include "core/exception.h"
#include "core/pathprobe.h"
#include "history/addresstext.h"
#include "history/adoconnection.h"
#include "history/readonlyconnection.h"

#include <QSqlQuery>

#include <algorithm>
#include <optional>
#include <utility>

namespace {

// The newest addresses, indexed first so that typing soon after start finds them.
constexpr int firstStageRows = 20000;
// Past this many rows added since the index was built, it is built afresh.
constexpr int recentLimit = 5000;

} // namespace

struct AddressSuggester::Built
{
    AddressIndex index;
    qint64 lastRowid = 0;
    bool complete = false;
};

AddressSuggester::AddressSuggester(QObject *parent)
    : QObject(parent), m_connection(std::make_unique<AdoConnection>(0)), m_builder(this)
{
}

AddressSuggester::AddressSuggester(FedFromOutside, QObject *parent) : AddressSuggester(parent)
{
    m_fedFromOutside = true;
}

AddressSuggester::~AddressSuggester() = default;

namespace {

// Reads the rows newest first into an index, at most rows of them (all when negative). A table
// without rowids has no order of addition: its rows are taken as listed, the last as the newest.
// Nothing when the table cannot be read.
std::optional<AddressIndex> readNewestFirst(const QSqlDatabase &db, int rows, qint64 &lastRowid,
                                            bool &complete)
{
    AddressIndex::Builder builder;
    QSqlQuery query(db);
    query.setForwardOnly(true);
    const QString limit = rows < 0 ? QString() : QStringLiteral(" LIMIT %1").arg(rows);
    if (query.exec(
            QStringLiteral("SELECT rowid, %1 FROM a ORDER BY rowid DESC").arg(addressColumnRead()) +
            limit)) {
        int read = 0;
        while (query.next() && !IdleWork::interrupted()) {
            if (read++ == 0)
                lastRowid = query.value(0).toLongLong();
            builder.add(addressHeld(query.value(1).toString()));
        }
        complete = rows < 0 || read < rows;
        return builder.finish();
    }
    if (!query.exec(QStringLiteral("SELECT %1 FROM a").arg(addressColumnRead())))
        return std::nullopt;
    QStringList listed;
    while (query.next())
        listed.append(addressHeld(query.value(0).toString()));
    std::for_each(listed.rbegin(), listed.rend(), [&](const QString &a) { builder.add(a); });
    complete = true;
    return builder.finish();
}

} // namespace

void AddressSuggester::start()
{
    if (m_builder.running() || m_fedFromOutside)
        return;
    const int build = ++m_build;
    m_builder.start(
        [this, build] {
            ReadOnlyConnection connection;
            if (!connection.open())
                return;
            for (int rows : {firstStageRows, -1}) {
                auto built = std::make_shared<Built>();
                std::optional<AddressIndex> index =
                    readNewestFirst(connection.database(), rows, built->lastRowid, built->complete);
                if (!index || IdleWork::interrupted())
                    return;
                built->index = std::move(*index);
                QMetaObject::invokeMethod(this, [this, build, built] { adopt(build, built); });
                if (built->complete)
                    return;
            }
        },
        [this] {
            if (std::exchange(m_rebuildWanted, false))
                start();
        });
}

void AddressSuggester::adopt(int build, const std::shared_ptr<Built> &built)
{
    if (build != m_build)
        return;
    m_awaitingRebuild = false;
    adoptIndex(std::shared_ptr<const AddressIndex>(built, &built->index), built->lastRowid,
               built->complete);
}

void AddressSuggester::adoptIndex(std::shared_ptr<const AddressIndex> index, bool complete)
{
    adoptIndex(std::move(index), 0, complete);
}

void AddressSuggester::adoptIndex(std::shared_ptr<const AddressIndex> index, qint64 lastRowid,
                                  bool complete)
{
    // Rows remembered meanwhile that the new index already holds are dropped from the recent ones.
    m_index = std::move(index);
    m_recent.removeIf([this](const QString &address) {
        if (!m_index->holds(address))
            return false;
        m_recentSet.remove(address);
        return true;
    });
    m_lastRowid = std::max(m_lastRowid, lastRowid);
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
    if (m_fedFromOutside)
        Q_EMIT indexWanted();
    else
        start();
}

void AddressSuggester::catchUp()
{
    if (m_fedFromOutside)
        return;
    // Typing never waits on a folder that does not answer.
    if (!pathAnswers(AdoConnection::dataSourcePath(), 200))
        return;
    try {
        m_connection->open();
        // A db1.mdb replaced by another file (a backup put back) holds other rows.
        const bool replaced = m_generation != 0 && m_connection->generation() != m_generation;
        m_generation = m_connection->generation();
        if (replaced)
            return rebuild();
        if (m_awaitingRebuild)
            return;
        // A database that could not be read before may be readable now.
        if (!m_index)
            return start();
        QSqlQuery query(m_connection->database());
        query.setForwardOnly(true);
        // Rows deleted by another process: the newest row is older than the newest one known.
        if (!query.exec(QStringLiteral("SELECT max(rowid) FROM a")) || !query.next())
            return;
        if (query.value(0).toLongLong() < m_lastRowid)
            return rebuild();
        query.prepare(QStringLiteral("SELECT rowid, %1 FROM a WHERE rowid > ? ORDER BY rowid")
                          .arg(addressColumnRead()));
        query.addBindValue(m_lastRowid);
        if (!query.exec())
            return;
        while (query.next()) {
            m_lastRowid = query.value(0).toLongLong();
            remember(addressHeld(query.value(1).toString()));
        }
    } catch (const Exception &) {
        // Suggestions are a help: a store that cannot be read now offers what it had.
    }
}

// What the suggestions hold is forgotten only once the new index is ready: until then, what the
// old one knew is still offered.
void AddressSuggester::rebuild()
{
    m_awaitingRebuild = true;
    m_recent.clear();
    m_recentSet.clear();
    m_lastRowid = 0;
    m_complete = false;
    if (m_builder.running()) {
        ++m_build; // what the running build finds is of the old file
        m_builder.interrupt();
        m_rebuildWanted = true;
        return;
    }
    start();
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
