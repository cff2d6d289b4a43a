"""A local HTTP server of solid-colour pages, one colour per path, so that a test or a benchmark can
tell from one screen pixel which page a window shows. Shared by the end-to-end test and bench/.

With separate_sites, every page is served from an address of its own in the loopback range
(127.0.0.21, 127.0.0.22, ...), so that a browser treats each page as another site, as real bookmarks
are, and no process sharing between pages of one site flatters a figure. A page given several
colours answers its n-th request with the n-th colour (in turn), so that a reload is told apart from
the page that was already there. With tls (a context a page, separate sites only), each site is
served over HTTPS, its handshake made on the request's own thread."""

import base64

from pageserver import PageHandler, serve

# The pages the bookmarks, the search button and a typed address open in the end-to-end scripts, by
# colour: a pixel tells which page a pane shows.
PAGE_COLOURS = {
    "p1": "ff8800",
    "p2": "0088ff",
    "p3": "22aa44",
    "p4": "aa22aa",
    "p5": "888800",
    "search": "444444",
    "typed": "00cccc",
}


class ColourPages:
    REFUSED = "884400"  # the colour of the page a server sends with its refusal (401)

    def __init__(self, colours, separate_sites=False, cookies=None, scripts=None, html=None, logins=None, tls=None):
        self.colours = {name: [c] if isinstance(c, str) else list(c) for name, c in colours.items()}
        self.requests = []
        self.cookies = cookies or {}  # page name -> a Set-Cookie value sent with it
        self.scripts = scripts or {}  # page name -> a script the page runs
        self.html = html or {}  # page name -> markup put into the page's body
        self.logins = logins or {}  # page name -> "user:password" the page asks for (Basic)
        self.cookies_sent = []  # (page name, the Cookie header of its request)
        self.servers = {}
        owner = self

        class Handler(PageHandler):
            def do_GET(self):
                name = self.path.strip("/").split("?")[0]
                served = sum(1 for r in owner.requests if r.strip("/").split("?")[0] == name)
                owner.requests.append(self.path)
                owner.cookies_sent.append((name, self.headers.get("Cookie", "")))
                colours = owner.colours.get(name)
                if not colours:
                    self.send_response(404)
                    self.end_headers()
                    return
                if name in owner.logins and not self.logged_in(owner.logins[name]):
                    body = (
                        f"<!DOCTYPE html><html><body style='margin:0;background:#{owner.REFUSED};"
                        f"height:100vh'>refused</body></html>"
                    )
                    self.send_page(body, 401, {"WWW-Authenticate": f'Basic realm="{name} realm"'})
                    return
                colour = colours[served % len(colours)]
                # A line of text, as any real page has: the engine shows a page once it paints content.
                body = (
                    f"<!DOCTYPE html><html><head><title>{name}</title></head>"
                    f"<body style='margin:0;background:#{colour};height:100vh;font:10px sans-serif'>"
                    f"{name}{owner.html.get(name, '')}<script>{owner.scripts.get(name, '')}</script>"
                    "</body></html>"
                )
                headers = {"Cache-Control": "no-store"}
                if name in owner.cookies:
                    headers["Set-Cookie"] = owner.cookies[name]
                self.send_page(body, headers=headers)

            def logged_in(self, login):
                sent = self.headers.get("Authorization", "")
                return sent == "Basic " + base64.b64encode(login.encode()).decode()

        hosts = (
            [f"127.0.0.{21 + i}" for i in range(len(self.colours))]
            if separate_sites
            else ["127.0.0.1"] * len(self.colours)
        )
        for name, host in zip(self.colours, hosts):
            if host not in self.servers:
                self.servers[host] = serve(Handler, host, (tls or {}).get(name))
        self._host_of = dict(zip(self.colours, hosts))
        self.scheme = "https" if tls else "http"
        self.server = self.servers[hosts[0]]
        self.base = f"http://127.0.0.1:{self.server.server_port}" if not separate_sites else None

    def url(self, name):
        server = self.servers[self._host_of[name]]
        return f"{self.scheme}://{self._host_of[name]}:{server.server_port}/{name}"

    def address(self, name):
        """(host, port) of the page's site."""
        return self._host_of[name], self.servers[self._host_of[name]].server_port

    def colour(self, name, nth=0):
        """The colour of the page's nth request (from 0)."""
        return self.colours[name][nth % len(self.colours[name])]

    def count(self, name):
        return sum(1 for r in self.requests if r.strip("/").split("?")[0] == name)

    def pages_requested(self, since=0):
        """The pages requested since the nth request, without the icons the engine asks for."""
        return [r for r in self.requests[since:] if not r.startswith("/favicon")]

    def seen(self, name):
        return self.count(name) > 0

    def shutdown(self):
        for server in self.servers.values():
            server.shutdown()
