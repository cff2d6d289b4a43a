#pragma once

#include "history/addresslistmodel.h"
#include "history/idlework.h"

#include <QCache>
#include <QHash>
#include <QList>
#include <QStringList>

class AdoConnection;
class AdoField;
class AdoQuery;

// Every remembered address, as the list statement returns them, for the address box's drop-down.
// A history of a million addresses is never read whole: refreshing runs the list statement afresh
// and counts its rows, and the rows are read a page at a time as the list shows them. This holds
// when the list statement reads the table in the order rows were added (a plain scan, as SQLite
// does for "SELECT * FROM a"): row n of the list is then the table's n-th row by rowid, found again
// from the nearest page already read. Where the database would return another order, every row
// is read at refresh, as the list statement returns them.
class AddressList : public AddressListModel
{
    Q_OBJECT
public:
    AddressList(AdoQuery &ADOQ, const AdoField &ADOQAddress, AdoConnection &connection,
                QObject *parent = nullptr);
    ~AddressList() override;

    // Counts the rows in the background, at idle priority, so that the first drop-down need not
    // (counting a million rows reads the whole file).
    void prepare() override;

    // Runs the list statement afresh. Throws Exception with the database's message when it cannot
    // run; the list then keeps the rows it had.
    void refresh() override;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

    // Whether the rows are read as they are shown (false: all were read at refresh).
    bool readsOnDemand() const { return m_onDemand; }
    // Whether a count is at hand for the next refresh.
    bool countKnown() const { return m_known.count >= 0; }

private:
    // What tells whether the table may have changed since a count: the connection opened afresh,
    // another connection's commit (data_version), this connection's own changes, which are only
    // additions, and the last rowid.
    struct Stamp
    {
        int generation = -1;
        qint64 dataVersion = -1;
        qint64 ownChanges = 0;
        qint64 lastRowid = 0;
    };
    struct KnownCount
    {
        Stamp stamp;
        qint64 count = -1;
    };
    Stamp currentStamp() const;
    qint64 countRows(const Stamp &stamp);

    static constexpr int pageSize = 256;
    static constexpr int keptPages = 64;

    bool scansInRowidOrder() const;
    const QStringList &page(int number) const;
    QStringList readPage(int number) const;

    AdoQuery &m_list;
    const AdoField &m_address;
    AdoConnection &m_connection;
    int m_count = 0;
    bool m_onDemand = false;
    QStringList m_allRows;  // when not read on demand
    qint64 m_lastRowid = 0; // rows added after the refresh are not in this run's list
    mutable QCache<int, QStringList> m_pages{keptPages}; // the least lately shown go first
    mutable QHash<int, qint64> m_rowidBefore;            // page -> the rowid of the row before it
    KnownCount m_known;
    bool m_rowidOrder = false;  // the list statement returns the rows in rowid order
    int m_orderCheckedFor = -1; // the connection generation whose list order was looked at
    IdleWork m_counter;         // counts the rows
};
