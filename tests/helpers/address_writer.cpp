// Confirms COUNT new addresses PREFIX-1 .. PREFIX-COUNT into db1.mdb of the working folder, as
// "GO!" does: look up, then add when new, and keep for later what a lock held too long by the
// other writer turned away. Prints each failure and exits 1.
#include "core/exception.h"
#include "history/pendingaddresses.h"
#include "history/storefailure.h"
#include "localstore/addressstore.h"
#include "localstore/adoconnection.h"
#include "localstore/adoquery.h"
#include "localstore/filequeue.h"
#include "localstore/filewriter.h"

#include <QCoreApplication>
#include <QTextStream>
#include <QThread>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 3)
        return 2;
    const QString prefix = QString::fromLocal8Bit(argv[1]);
    const int count = QByteArray(argv[2]).toInt();
    AdoConnection connection;
    AdoQuery query(QStringLiteral("ADOQ1"), connection);
    int failures = 0;
    {
        PendingAddresses pending(nullptr, std::chrono::minutes(2), fileQueuePath(),
                                 fileAddressWriter(), fileFormerQueues(), {});
        QObject::connect(&pending, &PendingAddresses::failed,
                         [&](const QString &, const QString &why) {
                             QTextStream(stderr) << why << "\n";
                             ++failures;
                         });
        try {
            for (int i = 1; i <= count; ++i) {
                const QString address = QStringLiteral("http://%1.example/%2").arg(prefix).arg(i);
                try {
                    if (!FindAddress(query, address))
                        AddAddress(query, address);
                } catch (const StoreFailure &) {
                    pending.keep(address);
                }
            }
        } catch (const Exception &e) {
            QTextStream(stderr) << e.message() << "\n";
            return 1;
        }
        while (!pending.idle()) {
            QCoreApplication::processEvents();
            QThread::msleep(10);
        }
        QCoreApplication::processEvents();
    }
    return failures == 0 ? 0 : 1;
}
