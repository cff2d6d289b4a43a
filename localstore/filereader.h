#pragma once

#include "history/addressindex.h"
#include "history/idlework.h"
#include "localstore/adoconnection.h"

#include <QObject>

#include <memory>

// Reads db1.mdb's addresses for the suggestions. The index is built on a thread of its own at idle
// priority, in stages (history/indexstages.h), through a read-only connection of its builder's;
// the rows others add after it are looked for by rowid when asked (typing starts), through a
// connection of the window's thread that never waits for a lock: a busy database offers what it
// had. A db1.mdb replaced meanwhile, or with rows deleted, is indexed afresh.
class FileReader : public QObject
{
    Q_OBJECT
public:
    explicit FileReader(QObject *parent = nullptr);
    ~FileReader() override;

    // Builds the index in the background; a build already running is left to finish.
    void start();
    // Looks for rows added by others since the last look, before it returns.
    void catchUp();

Q_SIGNALS:
    // An index of db1.mdb, newest first; complete once it holds every row.
    void indexRead(std::shared_ptr<const AddressIndex> index, bool complete);
    // A row added since, in the order they were added.
    void added(const QString &address);
    // db1.mdb holds other rows than those read: what was added since the index is of a file no
    // longer used.
    void replaced();

private:
    struct Built;
    void adopt(int build, const std::shared_ptr<Built> &built);
    void rebuild();

    AdoConnection m_connection{0};
    int m_generation = 0; // of the connection, when the rows were last checked against it
    int m_build = 0;      // the latest build asked for; older builds' results are dropped
    bool m_rebuildWanted = false;
    bool m_awaitingRebuild = false; // the rows since the last index are of a file no longer used
    bool m_indexed = false;         // an index was read
    qint64 m_lastRowid = 0;         // the largest rowid read
    IdleWork m_builder;             // reads the rows into an index
};
