#include "addresshistory/faulttelling.h"

#include <iterator>
#include <utility>

namespace {

enum class Rule {
    // Each time it comes.
    EachTime,
    // Each text once, until the fault has ended.
    OnceUntilEnded,
    // Gathered into one message (tellRefused); once its box is answered, those that come later
    // are counted afresh.
    AsOneWhileStanding,
};

struct Telling
{
    FaultTelling::What what;
    const char *kind; // one box each: a message of a kind whose box stands takes its place
    Rule rule;
};

// What of each store's faults is said once and what each time. What "GO!" meets itself (db1.mdb
// missing, damaged, refusing writes, its list unreadable) is not here: it is thrown to the window
// and said at each click, the answer to the user's own step. Those said each time here come once
// by their nature (as the window opens or the program goes), or are said once a streak already by
// the queue (an address waiting too long: once until one is written; the disk full: once until
// it takes addresses again).
constexpr Telling tellings[] = {
    {FaultTelling::Opening, "opening", Rule::EachTime},
    {FaultTelling::NetworkFolder, "networkFolder", Rule::EachTime},
    {FaultTelling::Waiting, "waiting", Rule::EachTime},
    {FaultTelling::Refused, "refused", Rule::AsOneWhileStanding},
    {FaultTelling::Disk, "disk", Rule::EachTime},
    {FaultTelling::Queue, "queue", Rule::EachTime},
    // A server's faults come back at every try: said once until it is in reach again.
    {FaultTelling::NeedsSomeone, "server", Rule::OnceUntilEnded},
    // Once for each address held, until the folder answers again.
    {FaultTelling::FolderSilent, "server", Rule::OnceUntilEnded},
    {FaultTelling::OtherServers, "otherServers", Rule::EachTime},
    // Said as the window closes: the user is not typing, and a notice in a closing window is
    // never seen.
    {FaultTelling::Closing, "closing", Rule::EachTime},
};

constexpr const Telling &tellingOf(FaultTelling::What what)
{
    return tellings[what];
}

constexpr bool tableInOrder()
{
    for (int i = 0; i <= FaultTelling::Closing; ++i) {
        if (tellings[i].what != i)
            return false;
    }
    return std::size(tellings) == FaultTelling::Closing + 1;
}
static_assert(tableInOrder(), "one row for each kind of message, in the order of What");

QString kindOf(FaultTelling::What what)
{
    return QString::fromLatin1(tellingOf(what).kind);
}

} // namespace

FaultTelling::FaultTelling(Say say, Standing standing)
    : m_say(std::move(say)), m_standing(std::move(standing))
{
    // Refusals come one by one, a damaged queue's by the thousand: those that come together are
    // said together, once the burst is over.
    m_sayRefused.setSingleShot(true);
    m_sayRefused.setInterval(0);
    QObject::connect(&m_sayRefused, &QTimer::timeout, [this] {
        m_say(kindOf(Refused), m_refused.message());
        m_refusedSaid = true;
    });
}

void FaultTelling::tell(What what, const QString &message)
{
    if (tellingOf(what).rule == Rule::OnceUntilEnded) {
        if (m_said[what].contains(message))
            return;
        m_said[what].append(message);
    }
    m_say(kindOf(what), message);
}

void FaultTelling::tellRefused(const QString &address, const QString &why)
{
    if (m_refusedSaid && !m_standing(kindOf(Refused))) {
        m_refused.clear();
        m_refusedSaid = false;
    }
    m_refused.add(address, why);
    m_sayRefused.start();
}

void FaultTelling::ended(What what)
{
    m_said[what].clear();
}
