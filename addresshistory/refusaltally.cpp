/*
 * Gathers refusals into one bounded message: add() counts every address but keeps only the first
 * few names and distinct reasons, which message() then words. message() needs an add() since the
 * last clear(), because it takes the first reason.
 */
#include "addresshistory/refusaltally.h"

#include "core/addressshown.h"
#include "history/storemessages.h"

void RefusalTally::add(const QString &address, const QString &why)
{
    ++m_count;
    if (m_named.size() < namedAddresses)
        m_named.append(addressShown(address));
    // Checked before the limit, so repeating a kept reason does not claim there are others.
    if (m_reasons.contains(why))
        return;
    if (m_reasons.size() < toldReasons)
        m_reasons.append(why);
    else
        m_moreReasons = true;
}

void RefusalTally::clear()
{
    *this = RefusalTally();
}

QString RefusalTally::message() const
{
    if (m_count == 1)
        return storeKeptAddressRefused(m_named.first(), m_reasons.first());
    // Several reasons in one sentence: a server's own full stops would end it early.
    QStringList reasons;
    for (const QString &why : m_reasons)
        reasons.append(why.endsWith(QLatin1Char('.')) ? why.chopped(1) : why);
    // Names and reason go into one arg() call, so a %3 inside an address stays as it is.
    QString text = QStringLiteral("Не запомнено адресов: %1, среди них %2. Причина: %3")
                       .arg(m_count)
                       .arg(m_named.join(QStringLiteral(", ")), reasons.first());
    if (reasons.size() > 1)
        text +=
            QStringLiteral(". Другие причины: %1").arg(reasons.mid(1).join(QStringLiteral("; ")));
    if (m_moreReasons)
        text += QStringLiteral(" и другие");
    return text;
}
