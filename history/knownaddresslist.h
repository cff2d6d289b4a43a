#pragma once

#include "history/addresslistmodel.h"

#include <QStringList>

#include <memory>

class AddressIndex;
class AddressSuggester;

// The drop-down list of a shared history: the addresses this desk knows, as its suggestions hold
// them, oldest first. Nothing is read from the server while the list is open or scrolled, so a
// server out of reach leaves the list as it was, and a million rows show at once.
class KnownAddressList : public AddressListModel
{
    Q_OBJECT
public:
    explicit KnownAddressList(const AddressSuggester &suggestions, QObject *parent = nullptr);

    // Takes what the suggestions hold now; the list stays as taken while it is open.
    void refresh() override;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

private:
    const AddressSuggester &m_suggestions;
    std::shared_ptr<const AddressIndex> m_index;
    QStringList m_addedSince;
    int m_indexed = 0;
};
