#include "server/catchup.h"

#include <algorithm>

void CatchUp::indexRead(qint64 newest, qint64 nowMs)
{
    if (newest <= m_lastId)
        return;
    // Statements that took their ids before the newest row and commit after the read.
    m_gaps.push_back({std::max<qint64>(1, newest - gapBehindIndex), nowMs});
    m_lastId = newest;
}

qint64 CatchUp::readFrom(qint64 nowMs)
{
    while (!m_gaps.empty() && nowMs - m_gaps.front().seenAtMs > gapLifetimeMs)
        m_gaps.pop_front();
    qint64 from = m_lastId;
    for (const Gap &gap : m_gaps)
        from = std::min(from, gap.from - 1);
    // Rows read again because of a gap below them were told already.
    m_toldAbove.removeIf([from](qint64 id) { return id <= from; });
    return from;
}

bool CatchUp::rowRead(qint64 id, qint64 nowMs)
{
    if (id > m_lastId + 1)
        m_gaps.push_back({m_lastId + 1, nowMs});
    m_lastId = std::max(m_lastId, id);
    if (m_toldAbove.contains(id))
        return false;
    m_toldAbove.insert(id);
    return true;
}
