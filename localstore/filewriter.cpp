#include "localstore/filewriter.h"

#include "history/storefailure.h"
#include "localstore/addressstore.h"
#include "localstore/adoconnection.h"
#include "localstore/adoquery.h"

#include <QSqlDatabase>
#include <QSqlError>

namespace {

constexpr int busyTimeoutMs = 250;

class FileAddressWriter : public AddressWriter
{
public:
    explicit FileAddressWriter(int busyTimeoutMs)
        : m_connection(busyTimeoutMs), m_query(QStringLiteral("ADOQ1"), m_connection)
    {
    }
    // Looked up and added in one transaction: two copies storing the same address leave one row.
    void storeOnce(const QStringList &addresses) override
    {
        // A database that cannot be opened now (locked, missing, being replaced) may be later.
        try {
            m_connection.open();
        } catch (const StoreFailure &) {
            throw;
        } catch (const Exception &notNow) {
            throw StoreFailure(StoreFailure::Reason::Busy, notNow.message());
        }
        QSqlDatabase db = m_connection.database();
        if (!db.transaction())
            throwStoreFailure(db.lastError(), db.lastError().text());
        try {
            for (const QString &address : addresses) {
                if (!FindAddress(m_query, address))
                    AddAddress(m_query, address);
            }
            if (!db.commit())
                throwStoreFailure(db.lastError(), db.lastError().text());
        } catch (...) {
            db.rollback();
            throw;
        }
    }

private:
    AdoConnection m_connection;
    AdoQuery m_query;
};

} // namespace

AddressWriterFactory fileAddressWriter()
{
    return [] { return std::make_unique<FileAddressWriter>(busyTimeoutMs); };
}
