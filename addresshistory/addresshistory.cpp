#include "addresshistory/addresshistory.h"

#include "core/exception.h"
#include "core/pathprobe.h"
#include "history/addressqueuefile.h"
#include "history/addresssuggester.h"
#include "history/knownaddresslist.h"
#include "history/pendingaddresses.h"
#include "history/storefailure.h"
#include "history/storemessages.h"
#include "localstore/addresslist.h"
#include "localstore/addressstore.h"
#include "localstore/filemessages.h"
#include "localstore/filequeue.h"
#include "localstore/filereader.h"
#include "localstore/filewriter.h"
#include "localstore/networkfolder.h"
#include "server/serverhistory.h"
#include "server/serversetting.h"
#include "server/serverwriter.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTimer>

#include <chrono>
#include <utility>

const char *const AddressHistory::settingSection = ServerSetting::section;
const char *const AddressHistory::settingKey = ServerSetting::key;

AddressHistory::AddressHistory(const QString &serverSetting, Say say, Standing standing,
                               QObject *parent)
    : QObject(parent), m_telling(std::move(say), std::move(standing))
{
    m_silentFolderRetry.setInterval(2000);
    connect(&m_silentFolderRetry, &QTimer::timeout, this,
            &AddressHistory::keepWhatTheSilentFolderHeld);
    const ServerSetting server = parseServerSetting(serverSetting);
    if (server.usable() || !server.problem.isEmpty())
        openServer(server);
    else
        openFile();
    connect(m_pending, &PendingAddresses::failed, this,
            [this](const QString &address, const QString &why) {
                m_telling.tellRefused(address, why);
            });
    connect(m_suggester, &AddressSuggester::grown, this, &AddressHistory::suggestionsGrew);
    connect(qApp, &QCoreApplication::aboutToQuit, this, &AddressHistory::going);
}

void AddressHistory::going()
{
    // What db1.mdb's silent folder held is in memory alone: one last look, and said if still lost.
    if (!m_heldForSilentFolder.isEmpty())
        keepWhatTheSilentFolderHeld();
    const int lost = m_pending->keepBeforeGoing() + int(m_heldForSilentFolder.size());
    if (lost > 0)
        m_telling.tell(FaultTelling::Closing, storeAddressesLostAtClose(lost));
}

AddressHistory::~AddressHistory()
{
    // The list reads through db1.mdb's list query: it goes before the store does.
    delete m_list;
}

// The connection and the list query open with the window. A database that cannot be opened is
// said and the window opens all the same; every later step tries again.
void AddressHistory::openFile()
{
    m_store = std::make_unique<AddressStoreComponents>(AdoConnection::windowBusyTimeoutMs);
    const auto sayOpening = [this](const QString &message) {
        m_telling.tell(FaultTelling::Opening, message);
    };
    bool held = false;
    reportingFailure(
        [this, &held] {
            try {
                m_store->ADOConnection1.open();
            } catch (const StoreFailure &) {
                held = true;
                throw;
            }
        },
        sayOpening);
    // A database another copy holds would hold the query too: the same words, said again.
    if (!held)
        reportingFailure([this] { m_store->ADOQ.openWithoutRows(); }, sayOpening);
    m_list = new AddressList(m_store->ADOQ, m_store->ADOQAddress, m_store->ADOConnection1, this);
    m_suggester = new AddressSuggester(this);
    m_reader = new FileReader(this);
    connect(m_reader, &FileReader::indexRead, m_suggester, &AddressSuggester::adoptIndex);
    connect(m_reader, &FileReader::added, m_suggester, &AddressSuggester::remember);
    connect(m_reader, &FileReader::replaced, m_suggester, &AddressSuggester::forgetAddedSinceIndex);
    connect(m_suggester, &AddressSuggester::indexWanted, m_reader, &FileReader::start);
    m_pending = new PendingAddresses(this, FaultTelling::fileWaitSaidAfter, fileQueuePath(),
                                     fileAddressWriter(), fileFormerQueues(), {});
    connect(m_pending, &PendingAddresses::stillWaiting, this,
            [this](const QString &address, const QString &why) {
                m_telling.tell(FaultTelling::Waiting, storeAddressStillWaiting(address, why));
            });
    tellQueueProblems();
    tellWaitingForOthers(AddressQueueFile(AddressQueueFile::forServer()).waitingForOthers());
    if (const QString warning = networkFolderWarning(AdoConnection::dataSourcePath());
        !warning.isEmpty())
        m_telling.tell(FaultTelling::NetworkFolder, warning);
}

// The window never waits for the server: every address confirmed goes to the queue on disk and is
// written from there, and the history is read on a thread of its own.
void AddressHistory::openServer(const ServerSetting &server)
{
    m_suggester = new AddressSuggester(this);
    m_list = new KnownAddressList(*m_suggester, this);
    const QString queue = AddressQueueFile::forServer();
    // Earlier versions kept a queue for each spelling of the setting, and one for a refused one.
    const QStringList formerQueues = {
        AddressQueueFile::formerPathFor(QStringLiteral("postgresql:") + server.connectOptions),
        AddressQueueFile::formerPathFor(QStringLiteral("postgresql:"))};
    // What needs someone to act is told at once.
    constexpr auto neverTold = FaultTelling::serverWaitSaidAfter;
    if (!server.usable()) {
        // Kept on disk all the same: nothing confirmed is lost while the setting is mended.
        m_telling.tell(FaultTelling::NeedsSomeone, server.problem);
        m_pending =
            new PendingAddresses(this, neverTold, queue, unusableServerWriter(server.problem),
                                 formerQueues, server.server);
    } else {
        m_pending = new PendingAddresses(this, neverTold, queue, serverAddressWriter(server),
                                         formerQueues, server.server);
        m_server = new ServerHistory(server, this);
        m_server->watchWriting([pending = m_pending] { return pending->writingSinceMs(); });
        connect(m_server, &ServerHistory::indexRead, m_suggester, &AddressSuggester::adoptIndex);
        connect(m_server, &ServerHistory::added, m_suggester, &AddressSuggester::learn);
        connect(m_suggester, &AddressSuggester::indexWanted, m_server,
                &ServerHistory::readIndexAgain);
        connect(m_server, &ServerHistory::reachabilityChanged, this,
                [this](bool reachable, const QString &why) {
                    if (reachable)
                        m_telling.ended(FaultTelling::NeedsSomeone);
                    Q_EMIT reachabilityChanged(reachable, why);
                });
        connect(m_server, &ServerHistory::fault, this, [this](const QString &message) {
            m_telling.tell(FaultTelling::NeedsSomeone, message);
        });
        connect(m_pending, &PendingAddresses::stillWaiting, m_server,
                [server = m_server](const QString &, const QString &why) {
                    server->writingFails(why);
                });
        connect(m_pending, &PendingAddresses::stored, m_server, &ServerHistory::writingWorks);
    }
    connect(m_pending, &PendingAddresses::stillWaiting, this,
            [this](const QString &, const QString &why) {
                m_telling.tell(FaultTelling::NeedsSomeone, why);
            });
    tellQueueProblems();
    tellWaitingForOthers(m_pending->waitingForOthers());
}

// Addresses confirmed for another server wait for it, said once at start: the user may have meant
// to set that one, or may need to set it again to have them stored.
void AddressHistory::tellWaitingForOthers(const QMap<QString, int> &others)
{
    if (!others.isEmpty())
        m_telling.tell(FaultTelling::OtherServers, storeWaitingForOtherServers(others));
}

// Said once each: the queue cannot be used at all, or an address could not be written to disk.
void AddressHistory::tellQueueProblems()
{
    if (const QString problem = m_pending->queueProblem(); !problem.isEmpty())
        m_telling.tell(FaultTelling::Queue, storeQueueUnusable(problem));
    connect(m_pending, &PendingAddresses::onlyInMemory, this,
            [this](const QString &address, const QString &why) {
                m_telling.tell(FaultTelling::Disk, storeAddressOnlyInMemory(address, why));
            });
}

void AddressHistory::keep(const QString &address)
{
    if (m_store && !address.isEmpty() &&
        !pathAnswers(AdoConnection::dataSourcePath(), folderAnswerWaitMs))
        return holdWhileTheFolderIsSilent(address);
    if (!m_store) {
        // Written from the queue on disk, looked up by the server itself: the page opens at once.
        // Known or not: the server's table may have been emptied or made anew since it was read.
        if (!address.isEmpty())
            keepForLater(address);
        return;
    }
    try {
        const bool known = FindAddress(m_store->ADOQ1, address);
        if (!known && !address.isEmpty()) {
            AddAddress(m_store->ADOQ1, address);
            m_suggester->remember(address);
        }
    } catch (const StoreFailure &) {
        // Another copy is holding the database; the address is not lost, only written later.
        if (!address.isEmpty())
            keepForLater(address);
    }
}

// A folder that does not answer is not a missing file: the address waits, as under a lock, and is
// kept once the folder answers again.
void AddressHistory::holdWhileTheFolderIsSilent(const QString &address)
{
    if (!m_heldForSilentFolder.contains(address))
        m_heldForSilentFolder.append(address);
    m_suggester->remember(address);
    m_telling.tell(
        FaultTelling::FolderSilent,
        storeFolderSilent(address, QFileInfo(AdoConnection::dataSourcePath()).absolutePath()));
    if (!m_silentFolderRetry.isActive())
        m_silentFolderRetry.start();
}

void AddressHistory::keepWhatTheSilentFolderHeld()
{
    if (!pathAnswers(AdoConnection::dataSourcePath(), 100))
        return;
    m_silentFolderRetry.stop();
    m_telling.ended(FaultTelling::FolderSilent);
    for (const QString &address : std::exchange(m_heldForSilentFolder, {})) {
        try {
            keep(address);
        } catch (const Exception &refused) {
            m_telling.tell(FaultTelling::NetworkFolder, refused.message());
        }
    }
}

// On disk before the page opens, written by the writing thread; offered while typing at once.
void AddressHistory::keepForLater(const QString &address)
{
    m_pending->keep(address);
    if (!m_suggester->knows(address))
        m_suggester->remember(address);
}

QAbstractItemModel *AddressHistory::list() const
{
    return m_list;
}

void AddressHistory::refreshList()
{
    m_list->refresh();
}

QStringList AddressHistory::suggest(const QString &typed)
{
    // db1.mdb's reader gives the rows others added before it returns; the server's reader
    // is told of them by the server.
    if (m_reader)
        m_reader->catchUp();
    return m_suggester->suggest(typed);
}

bool AddressHistory::idle() const
{
    return m_pending->idle();
}

bool AddressHistory::writing() const
{
    return m_pending->writingSinceMs() != 0;
}

void AddressHistory::start()
{
    if (m_reader)
        m_reader->start();
    m_list->prepare();
    if (m_server)
        m_server->start();
}
