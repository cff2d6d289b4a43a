#include "history/knownaddresslist.h"

#include "history/addresssuggester.h"
#include "history/addresstext.h"

#include <limits>

KnownAddressList::KnownAddressList(const AddressSuggester &suggestions, QObject *parent)
    : AddressListModel(parent), m_suggestions(suggestions)
{
}

void KnownAddressList::refresh()
{
    beginResetModel();
    m_index = m_suggestions.index();
    m_addedSince = m_suggestions.addedSinceIndex();
    m_indexed = m_index ? int(std::min<qsizetype>(m_index->size(), std::numeric_limits<int>::max() -
                                                                       m_addedSince.size()))
                        : 0;
    endResetModel();
}

int KnownAddressList::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_indexed + int(m_addedSince.size());
}

QVariant KnownAddressList::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount() ||
        (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    const int row = index.row();
    // The index holds the newest first; the list shows the oldest first.
    const QString text =
        row < m_indexed ? m_index->at(m_index->size() - 1 - row) : m_addedSince.at(row - m_indexed);
    // A pick takes the stored text itself; the list shows it on one line.
    return role == Qt::EditRole ? text : addressShown(text);
}
