#include "localstore/adoconnection.h"

#include "core/exception.h"
#include "core/filewriting.h"
#include "history/storefailure.h"
#include "localstore/filemessages.h"
#include "localstore/jetfile.h"

#include <QDir>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>

#include <sys/stat.h>

namespace {

// The working folder as the first connection found it: a connection made after the folder was
// deleted finds none.
const QString &folderAtStart()
{
    static const QString folder = QDir::currentPath();
    return folder;
}

// Once a folder has been deleted the system no longer gives its path.
QString currentFolderOr(const QString &fallback)
{
    const QString now = QDir::currentPath();
    return now.isEmpty() ? fallback : now;
}

// SQLITE_NOTADB.
constexpr int notADatabase = 26;
} // namespace

AdoConnection::AdoConnection(int busyTimeoutMs)
    : m_connection(QStringLiteral("QSQLITE"), QStringLiteral("ADOConnection1")),
      m_busyTimeoutMs(busyTimeoutMs), m_folder(currentFolderOr(folderAtStart()))
{
}

std::optional<AdoConnection::SourceFile> AdoConnection::currentFile()
{
    struct stat status = {};
    if (::stat(dataSource, &status) != 0)
        return std::nullopt;
    // A file without its owner's write bit is opened read-only, even by root.
    return SourceFile{FileIdentity::of(status), writable(status.st_mode, QByteArray(dataSource)),
                      S_ISREG(status.st_mode)};
}

QString AdoConnection::dataSourcePath()
{
    return currentFolderOr(folderAtStart()) + QLatin1Char('/') + QLatin1String(dataSource);
}

void AdoConnection::pointAtDataSource(QSqlDatabase &db, bool writable, int busyTimeoutMs)
{
    // The URI form opens an existing file and never creates one.
    const QString name =
        QString::fromUtf8(QUrl::toPercentEncoding(QString::fromLatin1(dataSource)));
    const QString mode = writable ? QStringLiteral("rw") : QStringLiteral("ro");
    db.setDatabaseName(QStringLiteral("file:%1?mode=%2").arg(name, mode));
    db.setConnectOptions(
        QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=%1").arg(busyTimeoutMs));
}

// A message about a deleted folder would otherwise name no folder: the folder the connection was
// made in is named.
QString AdoConnection::workingFolder() const
{
    return currentFolderOr(m_folder);
}

// The program works in the folder it started in, whatever its path names now: SQLite names its
// files by that path, and would open, or make a journal, in a folder that took its place (a share
// unmounted lazily leaves its path naming the bare mount point). The folder's path when it no
// longer names the folder worked in; empty while it does.
QString AdoConnection::replacedFolder() const
{
    const QString path = workingFolder();
    const std::optional<FileIdentity> here = FileIdentity::at(QStringLiteral("."));
    if (!here || FileIdentity::at(path) == here)
        return {};
    return path;
}

void AdoConnection::open()
{
    QSqlDatabase db = database();
    const std::optional<SourceFile> file = currentFile();
    if (const QString path = file ? replacedFolder() : QString(); !path.isEmpty()) {
        db.close();
        throw StoreFailure(StoreFailure::Reason::NeedsSomeone, storeWorkingFolderReplaced(path));
    }
    // SQLite names the file's journal by the folder's path at opening: in a folder renamed since,
    // that path names nothing, and no write could be made until the file is opened afresh.
    const QString folder = QDir::currentPath();
    if (db.isOpen() && file && *file == m_openedFile && folder == m_openedIn)
        return;
    db.close();
    if (!file)
        throw Exception(storeFileMissing(workingFolder()));
    // A pipe, a device or a folder in its place would block or fail at the first read; it is no
    // database, and is said so as SQLite says it of any file that is not one.
    if (!file->regular)
        throw Exception(storeCannotOpen(QStringLiteral("file is not a database")));
    pointAtDataSource(db, file->writable, m_busyTimeoutMs);
    if (!db.open())
        throw Exception(storeCannotOpen(db.lastError().text()));
    // SQLite notices a file that is not a database only at its first statement.
    QSqlQuery probe(db);
    if (!probe.exec(QStringLiteral("SELECT count(*) FROM sqlite_master"))) {
        const QSqlError error = probe.lastError();
        probe = QSqlQuery();
        db.close();
        // SQLite would only say "file is not a database". The header is read only now: opening and
        // closing the file beside SQLite would drop the locks this process's other connections
        // hold on it (POSIX locks belong to the process), and let another copy write through them.
        if ((error.nativeErrorCode().toInt() & 0xff) == notADatabase &&
            isJetDatabase(QString::fromLatin1(dataSource)))
            throw Exception(jetDatabaseMessage());
        throwStoreFailure(error, storeCannotOpen(error.text()));
    }
    m_openedFile = *file;
    m_openedIn = folder;
    ++m_generation;
}

bool AdoConnection::sourceIsRegularFile()
{
    const std::optional<SourceFile> file = currentFile();
    return file && file->regular;
}

void AdoConnection::close()
{
    database().close();
}

bool AdoConnection::connected() const
{
    return database().isOpen();
}

QSqlDatabase AdoConnection::database() const
{
    return m_connection.database();
}
