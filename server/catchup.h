#pragma once

#include <QSet>
#include <QtGlobal>

#include <deque>

// Which rows of the shared table a desk must still read, and which it has told. Identity values
// are handed out when a statement takes them, and a row becomes visible only when its statement
// commits: a row may appear below ids already read. So ids skipped by the rows read (gaps) are
// read again for a while, and so are the last ids below the newest row an index was read up to;
// a row read twice is told once.
class CatchUp
{
public:
    // How long an id skipped by the rows read may still turn up: far longer than a desk's statement
    // takes between taking its id and committing.
    static constexpr qint64 gapLifetimeMs = 3000;
    // How many ids below the newest row an index was read up to are looked at again: statements
    // that took them before that row may commit after the read.
    static constexpr qint64 gapBehindIndex = 100;

    // An index was read whose newest row has the id newest.
    void indexRead(qint64 newest, qint64 nowMs);
    // Where the next read begins: rows with a greater id. Gaps older than their lifetime are
    // forgotten first.
    qint64 readFrom(qint64 nowMs);
    // A row that read returned, in ascending order of ids; true when it was not told before.
    bool rowRead(qint64 id, qint64 nowMs);
    // The greatest id read.
    qint64 lastId() const { return m_lastId; }

private:
    struct Gap
    {
        qint64 from;
        qint64 seenAtMs;
    };

    qint64 m_lastId = 0;
    std::deque<Gap> m_gaps;
    QSet<qint64> m_toldAbove; // ids of rows told, above the lowest id a read begins from
};
