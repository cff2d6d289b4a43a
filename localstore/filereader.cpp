#include "localstore/filereader.h"

#include "core/exception.h"
#include "core/pathprobe.h"
#include "history/addresstext.h"
#include "history/indexstages.h"
#include "localstore/readonlyconnection.h"

#include <QSqlQuery>

#include <algorithm>
#include <optional>
#include <utility>

struct FileReader::Built
{
    AddressIndex index;
    qint64 lastRowid = 0;
    bool complete = false;
};

FileReader::FileReader(QObject *parent) : QObject(parent), m_builder(this) {}

FileReader::~FileReader() = default;

namespace {

// Reads the stage's rows newest first into an index. A table without rowids has no order of
// addition: its rows are taken as listed, the last as the newest. Nothing when the table cannot
// be read.
std::optional<AddressIndex> readNewestFirst(const QSqlDatabase &db, const IndexStage &stage,
                                            qint64 &lastRowid, bool &complete)
{
    AddressIndex::Builder builder;
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (query.exec(
            QStringLiteral("SELECT rowid, %1 FROM a ORDER BY rowid DESC").arg(addressColumnRead()) +
            stage.limit())) {
        int read = 0;
        while (query.next() && !IdleWork::interrupted()) {
            if (read++ == 0)
                lastRowid = query.value(0).toLongLong();
            builder.add(addressHeld(query.value(1).toString()));
        }
        complete = stage.holdsAll(read);
        return builder.finish();
    }
    if (!query.exec(QStringLiteral("SELECT %1 FROM a").arg(addressColumnRead())))
        return std::nullopt;
    QStringList listed;
    while (query.next())
        listed.append(addressHeld(query.value(0).toString()));
    std::for_each(listed.rbegin(), listed.rend(), [&](const QString &a) { builder.add(a); });
    complete = true;
    return builder.finish();
}

} // namespace

void FileReader::start()
{
    if (m_builder.running())
        return;
    const int build = ++m_build;
    m_builder.start(
        [this, build] {
            ReadOnlyConnection connection;
            if (!connection.open())
                return;
            for (const IndexStage &stage : IndexStage::stages) {
                auto built = std::make_shared<Built>();
                std::optional<AddressIndex> index = readNewestFirst(
                    connection.database(), stage, built->lastRowid, built->complete);
                if (!index || IdleWork::interrupted())
                    return;
                built->index = std::move(*index);
                QMetaObject::invokeMethod(this, [this, build, built] { adopt(build, built); });
                if (built->complete)
                    return;
            }
        },
        [this] {
            if (std::exchange(m_rebuildWanted, false))
                start();
        });
}

void FileReader::adopt(int build, const std::shared_ptr<Built> &built)
{
    if (build != m_build)
        return;
    m_awaitingRebuild = false;
    m_indexed = true;
    m_lastRowid = std::max(m_lastRowid, built->lastRowid);
    Q_EMIT indexRead(std::shared_ptr<const AddressIndex>(built, &built->index), built->complete);
}

void FileReader::catchUp()
{
    // Typing never waits on a folder that does not answer.
    if (!pathAnswers(AdoConnection::dataSourcePath(), 200))
        return;
    try {
        m_connection.open();
        // A db1.mdb replaced by another file (a backup put back) holds other rows.
        const bool replaced = m_generation != 0 && m_connection.generation() != m_generation;
        m_generation = m_connection.generation();
        if (replaced)
            return rebuild();
        if (m_awaitingRebuild)
            return;
        // A database that could not be read before may be readable now.
        if (!m_indexed)
            return start();
        QSqlQuery query(m_connection.database());
        query.setForwardOnly(true);
        // Rows deleted by another process: the newest row is older than the newest one known.
        if (!query.exec(QStringLiteral("SELECT max(rowid) FROM a")) || !query.next())
            return;
        if (query.value(0).toLongLong() < m_lastRowid)
            return rebuild();
        query.prepare(QStringLiteral("SELECT rowid, %1 FROM a WHERE rowid > ? ORDER BY rowid")
                          .arg(addressColumnRead()));
        query.addBindValue(m_lastRowid);
        if (!query.exec())
            return;
        while (query.next()) {
            m_lastRowid = query.value(0).toLongLong();
            Q_EMIT added(addressHeld(query.value(1).toString()));
        }
    } catch (const Exception &) {
        // Suggestions are a help: a store that cannot be read now offers what it had.
    }
}

// What the suggestions hold is forgotten only once the new index is ready: until then, what the
// old one knew is still offered.
void FileReader::rebuild()
{
    m_awaitingRebuild = true;
    m_lastRowid = 0;
    Q_EMIT replaced();
    if (m_builder.running()) {
        ++m_build; // what the running build finds is of the old file
        m_builder.interrupt();
        m_rebuildWanted = true;
        return;
    }
    start();
}
