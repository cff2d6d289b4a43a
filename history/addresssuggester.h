#pragma once

#include "history/addressindex.h"
#include "history/idlework.h"

#include <QObject>
#include <QSet>
#include <QStringList>

#include <memory>

class AdoConnection;

// Suggestions for the address box from the remembered addresses. The index is built on a thread
// of its own at idle priority, the newest addresses first so that typing soon after start finds
// them, then all of them; until then what is ready is offered. Answering a keystroke takes well
// under a frame on the window's thread, so suggestions never lag behind the text.
//
// Rows added since the index was built are kept beside it: those this program adds are passed to
// remember(); those another running copy adds are picked up when the user starts typing again.
class AddressSuggester : public QObject
{
    Q_OBJECT
public:
    // Others' rows are looked for through a connection of its own that never waits for a lock: a
    // busy database offers what it had. The index reads db1.mdb through a read-only connection of
    // its builder's.
    explicit AddressSuggester(QObject *parent = nullptr);
    // Suggestions fed from elsewhere (the shared history on a server) through adoptIndex() and
    // learn(); start() and catchUp() then read nothing themselves.
    struct FedFromOutside
    {
    };
    AddressSuggester(FedFromOutside, QObject *parent = nullptr);
    ~AddressSuggester() override;

    // Builds the index in the background; a build already running is left to finish.
    void start();
    // Looks for rows added by others since the last look; called when typing starts. A db1.mdb
    // replaced meanwhile, or with rows deleted, is indexed afresh.
    void catchUp();
    // An address this program has just added.
    void remember(const QString &address);
    QStringList suggest(const QString &typed) const;

    // Takes an index read elsewhere, newest first; complete when it holds every address.
    void adoptIndex(std::shared_ptr<const AddressIndex> index, bool complete);
    // Addresses read elsewhere, oldest first, that were added since: those not known are kept.
    void learn(const QStringList &addresses);
    // Whether the address is among the suggestions' addresses.
    bool knows(const QString &address) const;
    // What the suggestions hold: the index (newest first) and the addresses added since it was
    // read (newest last).
    std::shared_ptr<const AddressIndex> index() const { return m_index; }
    const QStringList &addedSinceIndex() const { return m_recent; }

    bool ready() const { return m_complete; }
    qsizetype indexedAddresses() const { return m_index ? m_index->size() : 0; }
    qsizetype memoryBytes() const;

Q_SIGNALS:
    // More of the table is indexed, or others' addresses were learnt: text typed before may have
    // suggestions now.
    void grown();
    // The whole table is indexed.
    void completed();
    // Fed from outside: so many addresses came since the index was read that it should be read
    // again.
    void indexWanted();

private:
    struct Built;
    void adopt(int build, const std::shared_ptr<Built> &built);
    void adoptIndex(std::shared_ptr<const AddressIndex> index, qint64 lastRowid, bool complete);
    void rebuild();
    void askForIndexWhenFull();

    std::unique_ptr<AdoConnection> m_connection;
    int m_generation = 0; // of the connection, when the suggestions were last checked against it
    int m_build = 0;      // the latest build asked for; older builds' results are dropped
    bool m_rebuildWanted = false;
    bool m_awaitingRebuild = false; // the rows since the last index are of a file no longer used
    std::shared_ptr<const AddressIndex> m_index;
    QStringList m_recent;      // rows added since the index was read, newest last
    QSet<QString> m_recentSet; // the same, to tell at once whether one is among them
    qint64 m_lastRowid = 0;    // the largest rowid the suggestions hold
    IdleWork m_builder;        // reads the rows into an index
    bool m_complete = false;
    bool m_fedFromOutside = false;
};
