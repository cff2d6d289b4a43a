#pragma once

#include "addresshistory/refusaltally.h"

#include <QString>
#include <QStringList>
#include <QTimer>

#include <chrono>
#include <functional>

// What the history tells the user of its stores' faults, and how often. Every message the history
// says by itself goes through here; the rule of each is in the table of faulttelling.cpp.
class FaultTelling
{
public:
    // What a message tells.
    enum What {
        Opening,       // db1.mdb cannot be opened, or another copy holds it, as the window opens
        NetworkFolder, // db1.mdb lies in a network folder, or refused what its silent folder held
        Waiting,       // an address db1.mdb's lock has held back too long
        Refused,       // addresses the store refused for good
        Disk,          // an address the disk could not take, kept in memory
        Queue,         // something other than a file stands where the queue belongs
        NeedsSomeone,  // a server's fault someone must mend, or a setting naming none usable
        FolderSilent,  // db1.mdb's folder does not answer; the address waits
        OtherServers,  // addresses confirmed for other servers wait for them
        Closing,       // addresses the disk could not take are lost as the program goes
    };

    // Shows a message in the box of its kind; whether that box still stands (AddressHistory's).
    using Say = std::function<void(const QString &kind, const QString &message)>;
    using Standing = std::function<bool(const QString &kind)>;

    // How long an address waits for its store before that is said: db1.mdb's lock, a while; a
    // server out of reach, never, as the sign beside the address box shows it however long.
    static constexpr std::chrono::milliseconds fileWaitSaidAfter = std::chrono::minutes(2);
    static constexpr std::chrono::milliseconds serverWaitSaidAfter = std::chrono::hours(24 * 365);

    FaultTelling(Say say, Standing standing);

    // Says the message, unless its rule says it was said already.
    void tell(What what, const QString &message);
    // An address refused for good, said together with those refused with it.
    void tellRefused(const QString &address, const QString &why);
    // The fault told as that has gone: when it comes back it is said again.
    void ended(What what);

private:
    Say m_say;
    Standing m_standing;
    QStringList m_said[Closing + 1]; // what was said of each kind said once
    RefusalTally m_refused;          // refused since their message was last answered
    bool m_refusedSaid = false;
    QTimer m_sayRefused;
};
