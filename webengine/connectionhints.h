#pragma once

#include <QStringList>

class QUrl;

// Asks the engine to have a connection ready to each origin ("https://host:port"), asking the sites
// for nothing. The engine keeps a connection for the sites whose pages made it: a hint serves a
// later page of a site only when it comes from a document of that same site. So a hidden page of
// the shared profile takes, origin by origin, a document of its own making (no script, no icon)
// with that origin as its base and one preconnect hint, and goes once all are given. No hint is
// given for an origin the engine would reach through a proxy: the proxy would take the connection
// for a visit. Qt WebEngine 6.4 drops such hints: there nothing is done at all.
namespace ConnectionHints {

// Origins already waiting are given once; the rest follow in order.
void give(const QStringList &origins);

// Whether a connection was readied to the address's site lately (while the engine would still take
// it for the page's request) and since the last page asked for it; asking forgets it. Such a
// connection may have lain idle long enough for the network to forget it silently (a NAT, a
// firewall): the engine then waits on it without a word for as long as TCP does.
bool takeReadied(const QUrl &address);

} // namespace ConnectionHints
