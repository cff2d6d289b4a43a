#include "server/serverwriter.h"

#include "server/serverconnection.h"
#include "server/serverschema.h"

#include <QSqlError>
#include <QSqlQuery>

namespace {

class ServerAddressWriter : public AddressWriter
{
public:
    explicit ServerAddressWriter(const ServerSetting &server) : m_connection(server) {}
    void storeOnce(const QString &address) override
    {
        m_connection.open();
        QSqlQuery add(m_connection.database());
        if (!add.prepare(QString::fromLatin1(ServerSchema::addOnce)))
            m_connection.throwFailure(add.lastError());
        add.addBindValue(address);
        if (!add.exec())
            m_connection.throwFailure(add.lastError());
    }

private:
    ServerConnection m_connection;
};

} // namespace

AddressWriterFactory serverAddressWriter(const ServerSetting &server)
{
    return [server] { return std::make_unique<ServerAddressWriter>(server); };
}
