#include "addresshistory/addresshistory.h"

#include "core/exception.h"
#include "core/pathprobe.h"
#include "history/addresslist.h"
#include "history/addressqueuefile.h"
#include "history/addressstore.h"
#include "history/addresssuggester.h"
#include "history/knownaddresslist.h"
#include "history/networkfolder.h"
#include "history/pendingaddresses.h"
#include "history/storebusy.h"
#include "history/storemessages.h"
#include "server/serverhistory.h"
#include "server/serversetting.h"
#include "server/serverwriter.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTimer>

#include <chrono>
#include <utility>

namespace {
// The kinds of message the history says: each stands once at most.
const QString openingKind = QStringLiteral("opening");
const QString networkFolderKind = QStringLiteral("networkFolder");
const QString waitingKind = QStringLiteral("waiting");
const QString refusedKind = QStringLiteral("refused");
const QString diskKind = QStringLiteral("disk");
const QString queueKind = QStringLiteral("queue");
const QString serverKind = QStringLiteral("server");
const QString otherServersKind = QStringLiteral("otherServers");
// Said as the window closes: the user is not typing, and a notice in a closing window is never
// seen.
const QString closingKind = QStringLiteral("closing");
} // namespace

const char *const AddressHistory::settingSection = ServerSetting::section;
const char *const AddressHistory::settingKey = ServerSetting::key;

AddressHistory::AddressHistory(const QString &serverSetting, Say say, Standing standing,
                               QObject *parent)
    : QObject(parent), m_say(std::move(say)), m_standing(std::move(standing)),
      m_sayRefused(new QTimer(this))
{
    m_silentFolderRetry.setInterval(2000);
    connect(&m_silentFolderRetry, &QTimer::timeout, this,
            &AddressHistory::keepWhatTheSilentFolderHeld);
    // Refusals come one by one, a damaged queue's by the thousand: those that come together are
    // said together, once the burst is over.
    m_sayRefused->setSingleShot(true);
    m_sayRefused->setInterval(0);
    connect(m_sayRefused, &QTimer::timeout, this, [this] {
        m_say(refusedKind, m_refused.message());
        m_refusedSaid = true;
    });
    const ServerSetting server = parseServerSetting(serverSetting);
    if (server.usable() || !server.problem.isEmpty())
        openServer(server);
    else
        openFile();
    connect(m_pending, &PendingAddresses::failed, this, &AddressHistory::tellRefused);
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
        m_say(closingKind, storeAddressesLostAtClose(lost));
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
    const auto sayOpening = [this](const QString &message) { m_say(openingKind, message); };
    bool held = false;
    reportingFailure(
        [this, &held] {
            try {
                m_store->ADOConnection1.open();
            } catch (const StoreBusy &) {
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
    m_pending = new PendingAddresses(this);
    connect(m_pending, &PendingAddresses::stillWaiting, this,
            [this](const QString &address, const QString &why) {
                m_say(waitingKind, storeAddressStillWaiting(address, why));
            });
    tellQueueProblems();
    tellWaitingForOthers(AddressQueueFile(AddressQueueFile::forServer()).waitingForOthers());
    if (const QString warning = networkFolderWarning(AdoConnection::dataSourcePath());
        !warning.isEmpty())
        m_say(networkFolderKind, warning);
}

// The window never waits for the server: every address confirmed goes to the queue on disk and is
// written from there, and the history is read on a thread of its own.
void AddressHistory::openServer(const ServerSetting &server)
{
    m_suggester = new AddressSuggester(AddressSuggester::FedFromOutside{}, this);
    m_list = new KnownAddressList(*m_suggester, this);
    const QString queue = AddressQueueFile::forServer();
    // Earlier versions kept a queue for each spelling of the setting, and one for a refused one.
    const QStringList formerQueues = {
        AddressQueueFile::formerPathFor(QStringLiteral("postgresql:") + server.connectOptions),
        AddressQueueFile::formerPathFor(QStringLiteral("postgresql:"))};
    // A server out of reach is shown by the sign beside the address box, however long, never told
    // in a box; what needs someone to act is told at once.
    constexpr auto neverTold = std::chrono::hours(24 * 365);
    if (!server.usable()) {
        // Kept on disk all the same: nothing confirmed is lost while the setting is mended.
        tellOnce(server.problem);
        m_pending =
            new PendingAddresses(this, neverTold, queue, unusableServerWriter(server.problem),
                                 formerQueues, server.server);
    } else {
        m_pending = new PendingAddresses(this, neverTold, queue, serverAddressWriter(server),
                                         formerQueues, server.server);
        m_server = new ServerHistory(server, this);
        m_server->watchWriting([pending = m_pending] { return pending->writingSinceMs(); });
        connect(
            m_server, &ServerHistory::indexRead, m_suggester,
            qOverload<std::shared_ptr<const AddressIndex>, bool>(&AddressSuggester::adoptIndex));
        connect(m_server, &ServerHistory::added, m_suggester, &AddressSuggester::learn);
        connect(m_suggester, &AddressSuggester::indexWanted, m_server,
                &ServerHistory::readIndexAgain);
        connect(m_server, &ServerHistory::reachabilityChanged, this,
                [this](bool reachable, const QString &why) {
                    if (reachable)
                        m_told.clear(); // a fault that comes back is said again
                    Q_EMIT reachabilityChanged(reachable, why);
                });
        connect(m_server, &ServerHistory::fault, this, &AddressHistory::tellOnce);
        connect(m_pending, &PendingAddresses::stillWaiting, m_server,
                [server = m_server](const QString &, const QString &why) {
                    server->writingFails(why);
                });
        connect(m_pending, &PendingAddresses::stored, m_server, &ServerHistory::writingWorks);
    }
    connect(m_pending, &PendingAddresses::stillWaiting, this,
            [this](const QString &, const QString &why) { tellOnce(why); });
    tellQueueProblems();
    tellWaitingForOthers(m_pending->waitingForOthers());
}

// Addresses confirmed for another server wait for it, said once at start: the user may have meant
// to set that one, or may need to set it again to have them stored.
void AddressHistory::tellWaitingForOthers(const QMap<QString, int> &others)
{
    if (!others.isEmpty())
        m_say(otherServersKind, storeWaitingForOtherServers(others));
}

// Said once each: the queue cannot be used at all, or an address could not be written to disk.
void AddressHistory::tellQueueProblems()
{
    if (const QString problem = m_pending->queueProblem(); !problem.isEmpty())
        m_say(queueKind, storeQueueUnusable(problem));
    connect(m_pending, &PendingAddresses::onlyInMemory, this,
            [this](const QString &address, const QString &why) {
                m_say(diskKind, storeAddressOnlyInMemory(address, why));
            });
}

void AddressHistory::tellOnce(const QString &message)
{
    if (m_told.contains(message))
        return;
    m_told.append(message);
    m_say(serverKind, message);
}

void AddressHistory::tellRefused(const QString &address, const QString &why)
{
    // Once their message is answered, those refused later are counted afresh.
    if (m_refusedSaid && !m_standing(refusedKind)) {
        m_refused.clear();
        m_refusedSaid = false;
    }
    m_refused.add(address, why);
    m_sayRefused->start();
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
    } catch (const StoreBusy &) {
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
    tellOnce(storeFolderSilent(address, QFileInfo(AdoConnection::dataSourcePath()).absolutePath()));
    if (!m_silentFolderRetry.isActive())
        m_silentFolderRetry.start();
}

void AddressHistory::keepWhatTheSilentFolderHeld()
{
    if (!pathAnswers(AdoConnection::dataSourcePath(), 100))
        return;
    m_silentFolderRetry.stop();
    m_told.removeIf([](const QString &told) { return told.contains(storeFolderSilentMark()); });
    for (const QString &address : std::exchange(m_heldForSilentFolder, {})) {
        try {
            keep(address);
        } catch (const Exception &refused) {
            m_say(networkFolderKind, refused.message());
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
    m_suggester->catchUp();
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
    m_suggester->start();
    m_list->prepare();
    if (m_server)
        m_server->start();
}
