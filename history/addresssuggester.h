#pragma once

#include "history/addressindex.h"

#include <QObject>
#include <QSet>
#include <QStringList>

#include <memory>

// Suggestions for the address box from the remembered addresses, fed by their store's reader: an
// index of them, the newest first, read in the background (until it is ready what is ready is
// offered), and the rows added since, kept beside it. Answering a keystroke takes well under a
// frame on the window's thread, so suggestions never lag behind the text.
//
// Rows this program adds are passed to remember(); those another running copy or desk adds come
// from the reader, through learn() or remember().
class AddressSuggester : public QObject
{
    Q_OBJECT
public:
    explicit AddressSuggester(QObject *parent = nullptr);
    ~AddressSuggester() override;

    // An address this program, or its reader, has just added.
    void remember(const QString &address);
    QStringList suggest(const QString &typed) const;

    // Takes an index read by the reader, newest first; complete when it holds every address.
    void adoptIndex(std::shared_ptr<const AddressIndex> index, bool complete);
    // Addresses read elsewhere, oldest first, that were added since: those not known are kept.
    void learn(const QStringList &addresses);
    // The store's rows were replaced: those added since the index are forgotten, and the index is
    // offered until the next is adopted.
    void forgetAddedSinceIndex();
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
    // More of the store is indexed, or others' addresses were learnt: text typed before may have
    // suggestions now.
    void grown();
    // The whole store is indexed.
    void completed();
    // So many addresses came since the index was read that the reader should read it again.
    void indexWanted();

private:
    void askForIndexWhenFull();

    std::shared_ptr<const AddressIndex> m_index;
    QStringList m_recent;      // rows added since the index was read, newest last
    QSet<QString> m_recentSet; // the same, to tell at once whether one is among them
    bool m_complete = false;
};
