#include "server/serverreader.h"

#include "history/addresstext.h"
#include "history/indexstages.h"
#include "history/storefailure.h"
#include "server/serverconnection.h"
#include "server/serverlistener.h"
#include "server/servermessages.h"
#include "server/serverschema.h"

#include <QDateTime>
#include <QSqlError>
#include <QSqlQuery>

namespace {

constexpr int retryMs = 3000;

qint64 nowMs()
{
    return QDateTime::currentMSecsSinceEpoch();
}

// Marks a statement as running for as long as it lives.
class CallInProgress
{
public:
    explicit CallInProgress(std::atomic<qint64> &started) : m_started(started)
    {
        m_started = nowMs();
    }
    // Runs on an exception too, so a failed statement does not look like one still running.
    ~CallInProgress() { m_started = 0; }
    CallInProgress(const CallInProgress &) = delete;
    CallInProgress &operator=(const CallInProgress &) = delete;

private:
    std::atomic<qint64> &m_started;
};

} // namespace

ServerReader::ServerReader(ServerSetting setting, std::shared_ptr<std::atomic<qint64>> callStarted)
    : m_setting(std::move(setting)), m_callStarted(std::move(callStarted)), m_retry(this)
{
    // One failure arms one try; a repeating timer would start the listener again while it is still
    // connecting.
    m_retry.setSingleShot(true);
    m_retry.setInterval(retryMs);
    connect(&m_retry, &QTimer::timeout, this, [this] { m_listener->start(); });
}

// Defined here, where ServerConnection is a complete type: the header only declares it, and
// unique_ptr must be able to delete it.
ServerReader::~ServerReader() = default;

void ServerReader::begin()
{
    // Made on this thread: a database connection serves only the thread that made it.
    m_connection = std::make_unique<ServerConnection>(m_setting);
    m_listener = new ServerListener(m_setting.connectOptions.toUtf8(),
                                    m_setting.connectTimeoutSeconds, ServerSchema::channel, this);
    connect(m_listener, &ServerListener::listeningStarted, this, &ServerReader::listening);
    connect(m_listener, &ServerListener::lost, this, &ServerReader::lost);
    connect(m_listener, &ServerListener::notified, this, [this] {
        // Notifications that come while a catch-up waits are answered by it.
        if (std::exchange(m_catchUpQueued, true))
            return;
        QMetaObject::invokeMethod(
            this,
            [this] {
                // Cleared before the query runs: a notification handled after this may be about a
                // row the query did not see, so it has to queue a new catch-up.
                m_catchUpQueued = false;
                attempt([this] { catchUp(); });
            },
            Qt::QueuedConnection);
    });
    m_listener->start();
}

void ServerReader::readIndexAgain()
{
    // The wish outlasts a lost connection: if the listener is not up now, listening() finds the
    // flag and reads the index then.
    m_indexWanted = true;
    if (m_listener && m_listener->listening())
        attempt([this] { readIndex(); });
}

// Listening before reading: a row added while the history is read is announced, not missed.
void ServerReader::listening()
{
    // The index goes first, as it tells m_catchUp the newest id read, before the catch-up asks
    // where to start.
    attempt([this] {
        if (m_indexWanted)
            readIndex();
        catchUp();
    });
}

void ServerReader::lost(const LoginFailure &failure)
{
    m_connection->close();
    // Only a refusal at log-in waits for someone to act: a session the server ended, a full or
    // starting server, heals by itself.
    switch (failure.kind) {
    case LoginFailure::RefusesDesk:
        Q_EMIT fault(serverRefusedDesk(m_setting.name, failure.text));
        break;
    case LoginFailure::UnusableSetting:
        Q_EMIT fault(serverSettingUnusable(m_setting.name, failure.text));
        break;
    case LoginFailure::OutOfReach:
        Q_EMIT outOfReach(serverUnreachable(m_setting.name, failure.text));
        break;
    }
    tryAgainLater();
}

void ServerReader::tryAgainLater()
{
    // A running timer is left alone, as start() would begin its interval anew and push the next
    // try back.
    if (!m_retry.isActive())
        m_retry.start();
}

void ServerReader::attempt(const std::function<void()> &step)
{
    try {
        {
            CallInProgress call(*m_callStarted);
            m_connection->open();
            step();
        }
        Q_EMIT reachable();
        return;
    } catch (const StoreFailure &failure) {
        switch (failure.reason()) {
        case StoreFailure::Reason::NeedsSomeone:
            Q_EMIT fault(failure.message());
            break;
        case StoreFailure::Reason::Busy:
        case StoreFailure::Reason::Refusing:
            Q_EMIT outOfReach(failure.message());
            break;
        }
    } catch (const Exception &failure) {
        Q_EMIT outOfReach(failure.message());
    }
    // Whatever failed is read again once the server answers afresh.
    m_connection->close();
    m_listener->stop();
    tryAgainLater();
}

ServerReader::Table ServerReader::table()
{
    QSqlQuery query(m_connection->database());
    query.setForwardOnly(true);
    if (!query.exec(QStringLiteral(
            "SELECT current_setting('server_encoding'), d.oid::text || '/' || "
            "'a'::regclass::oid::text || '/' || pg_relation_filenode('a')::text, "
            "(SELECT max(id) FROM a) FROM pg_database d WHERE d.datname = current_database()")) ||
        !query.next())
        m_connection->throwFailure(query.lastError());
    return {query.value(1).toString(), query.value(2).toLongLong(),
            query.value(0).toString() == QLatin1String("SQL_ASCII")};
}

// Text the server never checked is fetched as its bytes: asked for as text, one row that is not
// UTF-8 fails the whole statement, and with it every other row.
QString ServerReader::addressRead() const
{
    return m_table.rawBytes ? QStringLiteral("convert_to(%1, 'SQL_ASCII')").arg(addressColumnRead())
                            : addressColumnRead();
}

// Bytes that are not UTF-8 are shown with the replacement character.
QString ServerReader::addressOf(const QVariant &read) const
{
    return addressHeld(m_table.rawBytes ? QString::fromUtf8(read.toByteArray()) : read.toString());
}

void ServerReader::readIndex()
{
    m_table = table();
    m_catchUp = CatchUp();
    for (const IndexStage &stage : IndexStage::stages) {
        QSqlQuery query(m_connection->database());
        query.setForwardOnly(true);
        if (!query.exec(QStringLiteral("SELECT id, %1 FROM a ORDER BY id DESC").arg(addressRead()) +
                        stage.limit()))
            m_connection->throwFailure(query.lastError());
        AddressIndex::Builder builder;
        int read = 0;
        qint64 newest = 0;
        while (query.next()) {
            if (read++ == 0)
                newest = query.value(0).toLongLong();
            builder.add(addressOf(query.value(1)));
        }
        if (query.lastError().isValid())
            m_connection->throwFailure(query.lastError());
        const bool complete = stage.holdsAll(read);
        m_catchUp.indexRead(newest, nowMs());
        Q_EMIT indexRead(std::make_shared<const AddressIndex>(builder.finish()), complete);
        if (complete)
            break;
    }
    m_indexWanted = false;
}

void ServerReader::catchUp()
{
    // Rows below those read, or another table: what was read is of a history no longer there.
    if (const Table current = table();
        current.identity != m_table.identity || current.newestId < m_catchUp.lastId())
        return readIndex();
    const qint64 now = nowMs();
    const qint64 from = m_catchUp.readFrom(now);
    QSqlQuery query(m_connection->database());
    query.setForwardOnly(true);
    if (!query.prepare(
            QStringLiteral("SELECT id, %1 FROM a WHERE id > ? ORDER BY id").arg(addressRead())))
        m_connection->throwFailure(query.lastError());
    query.addBindValue(from);
    if (!query.exec())
        m_connection->throwFailure(query.lastError());
    QStringList rows;
    while (query.next()) {
        if (m_catchUp.rowRead(query.value(0).toLongLong(), now))
            rows.append(addressOf(query.value(1)));
    }
    if (query.lastError().isValid())
        m_connection->throwFailure(query.lastError());
    if (!rows.isEmpty())
        Q_EMIT added(rows);
}
