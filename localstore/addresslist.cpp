#include "localstore/addresslist.h"

#include "core/exception.h"
#include "core/pathprobe.h"
#include "history/addresstext.h"
#include "localstore/addressstore.h"
#include "localstore/adoconnection.h"
#include "localstore/filemessages.h"
#include "localstore/readonlyconnection.h"

#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>

#include <limits>

AddressList::AddressList(AdoQuery &ADOQ, const AdoField &ADOQAddress, AdoConnection &connection,
                         QObject *parent)
    : AddressListModel(parent), m_list(ADOQ), m_address(ADOQAddress), m_connection(connection),
      m_counter(this)
{
}

AddressList::~AddressList() = default;

namespace {

QSqlQuery run(const QSqlDatabase &db, const QString &statement, const QVariantList &values = {})
{
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (!query.prepare(statement))
        throw Exception(storeRefused(query.lastError().text()));
    for (const QVariant &value : values)
        query.addBindValue(value);
    if (!query.exec())
        throw Exception(storeRefused(query.lastError().text()));
    return query;
}

} // namespace

// SQLite describes a plain scan of the table as "SCAN a" (older versions: "SCAN TABLE a"); a scan
// of a covering index, which would return the rows in the index's order, names the index.
bool AddressList::scansInRowidOrder() const
{
    QSqlQuery plan = run(m_connection.database(),
                         QStringLiteral("EXPLAIN QUERY PLAN %1").arg(QLatin1String(listStatement)));
    QStringList steps;
    while (plan.next())
        steps.append(plan.value(3).toString());
    if (steps != QStringList{QStringLiteral("SCAN a")} &&
        steps != QStringList{QStringLiteral("SCAN TABLE a")})
        return false;
    // A table without rowids has no such order.
    QSqlQuery rowid(m_connection.database());
    return rowid.exec(QStringLiteral("SELECT rowid FROM a LIMIT 0"));
}

AddressList::Stamp AddressList::currentStamp() const
{
    Stamp stamp;
    stamp.generation = m_connection.generation();
    QSqlQuery version = run(m_connection.database(), QStringLiteral("PRAGMA data_version"));
    stamp.dataVersion = version.next() ? version.value(0).toLongLong() : -1;
    QSqlQuery changes = run(m_connection.database(),
                            QStringLiteral("SELECT total_changes(), (SELECT max(rowid) FROM a)"));
    if (changes.next()) {
        stamp.ownChanges = changes.value(0).toLongLong();
        stamp.lastRowid = changes.value(1).toLongLong();
    }
    return stamp;
}

void AddressList::prepare()
{
    if (m_counter.running() || m_known.count >= 0)
        return;
    Stamp stamp;
    try {
        m_list.openWithoutRows();
        stamp = currentStamp();
    } catch (const Exception &) {
        return; // the first drop-down reports it
    }
    m_counter.start([this, stamp] {
        ReadOnlyConnection connection;
        QSqlQuery counted(connection.database());
        if (!connection.open() ||
            !counted.exec(QStringLiteral("SELECT count(*), max(rowid) FROM a")) || !counted.next())
            return;
        const qint64 count = counted.value(0).toLongLong();
        // A row added between the stamp and the count would be counted twice.
        if (counted.value(1).toLongLong() != stamp.lastRowid)
            return;
        QMetaObject::invokeMethod(this, [this, stamp, count] {
            if (m_known.count < 0)
                m_known = {stamp, count};
        });
    });
}

// The rows counted before, while nothing but this program's own additions changed the table;
// counted afresh otherwise.
qint64 AddressList::countRows(const Stamp &stamp)
{
    if (m_known.count >= 0 && m_known.stamp.generation == stamp.generation &&
        m_known.stamp.dataVersion == stamp.dataVersion)
        return m_known.count + stamp.ownChanges - m_known.stamp.ownChanges;
    QSqlQuery counted = run(m_connection.database(), QStringLiteral("SELECT count(*) FROM a"));
    counted.next();
    m_known = {stamp, counted.value(0).toLongLong()};
    return m_known.count;
}

void AddressList::refresh()
{
    // The drop-down never waits on a folder that does not answer.
    if (!pathAnswers(AdoConnection::dataSourcePath(), folderAnswerWaitMs))
        throw Exception(
            storeListFolderSilent(QFileInfo(AdoConnection::dataSourcePath()).absolutePath()));
    // The list statement runs afresh and must yield the address column; no row is read yet.
    m_list.openWithoutRows();
    int count = 0;
    qint64 lastRowid = 0;
    QStringList allRows;
    if (m_orderCheckedFor != m_connection.generation()) {
        m_rowidOrder = scansInRowidOrder();
        m_orderCheckedFor = m_connection.generation();
    }
    const bool onDemand = m_rowidOrder;
    if (onDemand) {
        const Stamp stamp = currentStamp();
        count = int(std::min<qint64>(countRows(stamp), std::numeric_limits<int>::max()));
        lastRowid = stamp.lastRowid;
    } else {
        allRows = ListAddresses(m_list, m_address);
        count = int(allRows.size());
    }
    beginResetModel();
    m_onDemand = onDemand;
    m_count = count;
    m_lastRowid = lastRowid;
    m_allRows = std::move(allRows);
    m_pages.clear();
    m_rowidBefore.clear();
    m_rowidBefore.insert(0, std::numeric_limits<qint64>::min());
    endResetModel();
}

int AddressList::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_count;
}

QVariant AddressList::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_count ||
        (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    const QString text = m_onDemand ? page(index.row() / pageSize).value(index.row() % pageSize)
                                    : m_allRows.value(index.row());
    // A pick takes the stored text itself (the box reads the edit role); the list shows it on one
    // line.
    return role == Qt::EditRole ? text : addressShown(text);
}

const QStringList &AddressList::page(int number) const
{
    if (const QStringList *kept = m_pages.object(number))
        return *kept;
    auto *read = new QStringList(readPage(number));
    m_pages.insert(number, read); // each page costs one: it always fits
    return *read;
}

// Read from the nearest page before it whose starting point is known: the rows in between are
// skipped by the database, not read. A page that cannot be read (the file went away while the
// list is open) shows empty rows; the next drop-down reports the failure.
QStringList AddressList::readPage(int number) const
{
    int from = number;
    while (!m_rowidBefore.contains(from))
        --from;
    QStringList rows;
    try {
        m_connection.open();
        QSqlQuery query = run(
            m_connection.database(),
            QStringLiteral("SELECT rowid, %1 FROM a WHERE rowid > ? AND "
                           "rowid <= ? ORDER BY rowid LIMIT ? OFFSET ?")
                .arg(addressColumnRead()),
            {m_rowidBefore.value(from), m_lastRowid, pageSize, qint64(number - from) * pageSize});
        qint64 rowid = 0;
        while (query.next()) {
            rowid = query.value(0).toLongLong();
            rows.append(addressHeld(addressText(query.value(1))));
        }
        if (rows.size() == pageSize)
            m_rowidBefore.insert(number + 1, rowid);
    } catch (const Exception &) {
        rows.clear();
    }
    return rows;
}
