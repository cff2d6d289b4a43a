"""Pages on sites of their own (ColourPages with separate sites), each reached through a delaying
proxy on a loopback address of its own (127.0.1.21, 127.0.1.22, ...): the addresses a program is
given are the proxies', so that each site's connections are counted and its link can be made long.
With an authority (testauthority.py), every site is served over HTTPS with a certificate for
its proxy's address."""

from colourpages import ColourPages
from delayingproxy import DelayingProxy


class FrontedSites:
    def __init__(self, colours, authority=None):
        fronts = {name: f"127.0.1.{21 + i}" for i, name in enumerate(colours)}
        tls = {name: authority.server_context(fronts[name]) for name in colours} if authority else None
        self.pages = ColourPages(colours, separate_sites=True, tls=tls)
        self.proxies = {name: DelayingProxy(*self.pages.address(name), 0, fronts[name]) for name in colours}

    def set_round_trip(self, ms):
        for proxy in self.proxies.values():
            proxy.delay = ms / 2000

    def url(self, name):
        proxy = self.proxies[name]
        return f"{self.pages.scheme}://{proxy.host}:{proxy.port}/{name}"

    def colour(self, name, nth=0):
        return self.pages.colour(name, nth)

    def count(self, name):
        return self.pages.count(name)

    def seen(self, name):
        return self.pages.seen(name)

    def reached(self, name):
        """Connections the page's site has accepted and requests it has had, so far."""
        return self.proxies[name].connections, self.pages.count(name)

    def served_on_earlier_connection(self, name, moment):
        """Whether the site's first data from the client after moment came on a connection accepted
        before it (None when none came)."""
        return self.proxies[name].first_used_after(moment)

    def forget(self):
        """Counts from nought again."""
        self.pages.requests.clear()
        for proxy in self.proxies.values():
            proxy.connections = 0

    def shutdown(self):
        for proxy in self.proxies.values():
            proxy.close()
        self.pages.shutdown()
