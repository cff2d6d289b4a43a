#include "history/indexstages.h"

const IndexStage IndexStage::stages[2] = {IndexStage(20000), IndexStage(-1)};

QString IndexStage::limit() const
{
    return m_rows < 0 ? QString() : QStringLiteral(" LIMIT %1").arg(m_rows);
}
