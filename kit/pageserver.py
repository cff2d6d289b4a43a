"""What the tests' and benchmarks' own web servers share: a request handler that answers with a whole
page and keeps quiet, and a threaded server on a loopback address and a port of its own, over HTTPS
when given a context."""

import http.server
import ssl
import threading


class PageHandler(http.server.BaseHTTPRequestHandler):
    def send_page(self, body, status=200, headers=None, content_type="text/html; charset=utf-8"):
        """The whole answer: status, type, length, the headers given (a dict), the body (text or bytes)."""
        if isinstance(body, str):
            body = body.encode()
        self.send_response(status)
        self.send_header("Content-Type", content_type)
        self.send_header("Content-Length", str(len(body)))
        for name, value in (headers or {}).items():
            self.send_header(name, value)
        self.end_headers()
        self.wfile.write(body)

    def log_message(self, *args):
        pass  # a script's output is what it checks or measures, not every request


class PageServer(http.server.ThreadingHTTPServer):
    """With tls (an SSL context), each connection's handshake is made on its request's own thread, so
    that a client that never finishes one holds no other; a failed handshake drops the connection."""

    tls = None

    def finish_request(self, request, client_address):
        if self.tls:
            try:
                request = self.tls.wrap_socket(request, server_side=True)
            except (ssl.SSLError, OSError):
                return
            self.secured()
        super().finish_request(request, client_address)

    def secured(self):
        """Called after each handshake made."""


def serve(handler, host="127.0.0.1", tls=None, server=PageServer):
    """A server of the handler class (server: PageServer or a subclass) on a free port of host,
    serving on a thread of its own until its shutdown()."""
    started = server((host, 0), handler)
    started.tls = tls
    threading.Thread(target=started.serve_forever, daemon=True).start()
    return started
