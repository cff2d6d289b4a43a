/*
 * Supplies factories for two kinds of AddressWriter: one sends a batch of addresses to PostgreSQL
 * as a single JSON value, the other refuses each batch with the setting's problem. The sending
 * kind prepares its statement at the first storeOnce and keeps it for later batches until the
 * connection is found closed or the statement fails.
 */
#include "server/serverwriter.h"

#include "history/storefailure.h"
#include "server/serverconnection.h"
#include "server/serverschema.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSqlError>
#include <QSqlQuery>

#include <optional>

namespace {

class ServerAddressWriter : public AddressWriter
{
public:
    explicit ServerAddressWriter(const ServerSetting &server) : m_connection(server) {}
    void storeOnce(const QStringList &addresses) override
    {
        // The statement is prepared once for each connection, not for each address.
        if (!m_connection.database().isOpen())
            m_add.reset();
        m_connection.open();
        if (!m_add) {
            m_add.emplace(m_connection.database());
            if (!m_add->prepare(QString::fromLatin1(ServerSchema::addEachOnce))) {
                // Copied before reset destroys the query it comes from; with m_add empty, the next
                // call prepares again.
                const QSqlError error = m_add->lastError();
                m_add.reset();
                m_connection.throwFailure(error);
            }
        }
        // One statement for the lot: one round trip, one commit.
        m_add->addBindValue(QString::fromUtf8(
            QJsonDocument(QJsonArray::fromStringList(addresses)).toJson(QJsonDocument::Compact)));
        if (!m_add->exec()) {
            const QSqlError error = m_add->lastError();
            m_add.reset();
            m_connection.throwFailure(error);
        }
    }

private:
    ServerConnection m_connection;
    // Declared after m_connection and so destroyed before it: the query goes while its connection
    // object still exists.
    std::optional<QSqlQuery> m_add;
};

} // namespace

AddressWriterFactory serverAddressWriter(const ServerSetting &server)
{
    // The setting is captured by value, so the factory may outlive the caller's reference; each
    // call makes a writer with its own connection object.
    return [server] { return std::make_unique<ServerAddressWriter>(server); };
}

AddressWriterFactory unusableServerWriter(const QString &problem)
{
    class Unusable : public AddressWriter
    {
    public:
        explicit Unusable(QString problem) : m_problem(std::move(problem)) {}
        void storeOnce(const QStringList &) override
        {
            throw StoreFailure(StoreFailure::Reason::NeedsSomeone, m_problem);
        }

    private:
        QString m_problem;
    };
    return [problem] { return std::make_unique<Unusable>(problem); };
}
