#pragma once

#include "addresshistory/faulttelling.h"

#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <memory>

class QAbstractItemModel;
class QTimer;
class AddressListModel;
class AddressSuggester;
class FileReader;
class PendingAddresses;
class ServerHistory;
struct AddressStoreComponents;
struct ServerSetting;

// The addresses confirmed in the address box, remembered where ai.ini says: db1.mdb in the working
// folder, or the history every desk shares on an address server. The window asks for what it shows
// and hands over what the user confirmed; how each store is read, written and waited for is decided
// here, and what of its faults the user is told, and how often, by its FaultTelling.
class AddressHistory : public QObject
{
    Q_OBJECT
public:
    // The setting that names an address server; none names db1.mdb.
    static const char *const settingSection;
    static const char *const settingKey;

    // Shows the user a message, each time it is called; also while the history opens. The kind
    // tells one fault from another: a message of a kind whose message still stands takes its
    // place instead of standing beside it.
    using Say = FaultTelling::Say;
    // Whether the message of that kind still stands, not yet answered.
    using Standing = FaultTelling::Standing;

    // Opens the history the setting's text names. Never throws: what cannot be opened now is said,
    // and every later step tries again.
    AddressHistory(const QString &serverSetting, Say say, Standing standing,
                   QObject *parent = nullptr);
    ~AddressHistory() override;

    // Every remembered address, as the drop-down shows them.
    QAbstractItemModel *list() const;
    // Reads the list afresh as the drop-down opens. Throws Exception with a message for the user
    // when the addresses cannot be read; the list then keeps the rows it had.
    void refreshList();
    // The remembered addresses that begin as the typed text does, best first. Others' rows added
    // since the last look are looked for first: typing is when they are wanted. Says nothing:
    // a store that cannot be read now offers what it had.
    QStringList suggest(const QString &typed);
    // What the suggestions hold and whether they are complete, for those who measure them.
    const AddressSuggester &suggestions() const { return *m_suggester; }
    // Every address confirmed is in its store: none waits, none is being written.
    bool idle() const;
    // An address is being written to its store at this moment.
    bool writing() const;

    // Remembers an address the user confirmed, unless it already is. Throws what db1.mdb refused;
    // a locked db1.mdb, a folder that does not answer (a share whose server stopped) or a server
    // never holds the caller.
    void keep(const QString &address);
    // Begins reading the history at idle priority: the window and its first page come first.
    void start();
    // The program is going: what waits only in memory is written to disk, and how many addresses
    // the disk still cannot take, and so are lost, is said.
    void going();

Q_SIGNALS:
    // More addresses can be suggested: text typed before may have suggestions now.
    void suggestionsGrew();
    // The shared history's server came within reach, or went out of it and why.
    void reachabilityChanged(bool reachable, const QString &why);

private:
    void openFile();
    void openServer(const ServerSetting &server);
    void tellQueueProblems();
    void tellWaitingForOthers(const QMap<QString, int> &others);
    void keepForLater(const QString &address);
    void holdWhileTheFolderIsSilent(const QString &address);
    void keepWhatTheSilentFolderHeld();

    FaultTelling m_telling;
    std::unique_ptr<AddressStoreComponents> m_store;
    AddressListModel *m_list = nullptr;
    AddressSuggester *m_suggester = nullptr;
    PendingAddresses *m_pending = nullptr;
    FileReader *m_reader = nullptr;
    ServerHistory *m_server = nullptr;
    // Confirmed while db1.mdb's folder did not answer: even the queue beside it would wait on it.
    QStringList m_heldForSilentFolder;
    QTimer m_silentFolderRetry;
};
