#pragma once

#include <QString>

// The suggestions' index is read from a store in two stages, each newest first: the newest rows,
// so that typing soon after start finds them, then every row, unless the first stage held them
// all. Every store's reader reads by these.
class IndexStage
{
public:
    // The clause ending the stage's statement, after its ORDER BY: empty when it reads every row.
    QString limit() const;
    // Whether the stage, having read so many rows, holds every row of the store.
    bool holdsAll(qsizetype read) const { return m_rows < 0 || read < m_rows; }

    static const IndexStage stages[2];

private:
    constexpr explicit IndexStage(int rows) : m_rows(rows) {}
    int m_rows; // at most so many; every row when negative
};
