#!/usr/bin/env python3
"""Can the web engine make a site's connection ready before a request, without asking the site for
anything? An HTTPS site of the benchmark's own (its certificate from a test authority the engine
is told to trust) counts the TCP connections it accepts, the TLS handshakes and the requests, while
bench/hints_probe gives a hidden page preconnect and dns-prefetch hints for it, waits, then opens
two pages of the site. Prints a Markdown table. Usage: connectahead.py BUILD_DIR"""
import os
import shutil
import subprocess
import sys
import tempfile

from pageserver import PageHandler, PageServer, serve
from testauthority import TestAuthority

BUILD = None  # from the command line: see main()


class Counts:
    def __init__(self):
        self.connections = 0
        self.handshakes = 0
        self.requests = []

    def snapshot(self):
        return self.connections, self.handshakes, list(self.requests)


def site(context, counts):
    class Page(PageHandler):
        protocol_version = "HTTP/1.1"  # connections kept for the next request

        def do_GET(self):
            counts.requests.append(self.path)
            self.send_page("<!DOCTYPE html><html><body>page</body></html>", content_type="text/html")

    class Site(PageServer):
        def get_request(self):
            connection = self.socket.accept()
            counts.connections += 1
            return connection

        def secured(self):
            counts.handshakes += 1

    return serve(Page, tls=context, server=Site)


def main():
    global BUILD
    BUILD = os.path.abspath(sys.argv[1])
    folder = tempfile.mkdtemp(prefix="zolanik-connectahead-")
    authority = TestAuthority(folder)
    counts = Counts()
    server = site(authority.server_context("127.0.0.1"), counts)
    origin = f"https://127.0.0.1:{server.server_port}"
    env = dict(
        os.environ,
        QT_QPA_PLATFORM="offscreen",
        HOME=folder,
        QTWEBENGINE_CHROMIUM_FLAGS=authority.engine_flags(f"{folder}/engine"),
    )
    probe = subprocess.Popen(
        [os.path.join(BUILD, "bench", "hints_probe"), origin], env=env, stdout=subprocess.PIPE, text=True
    )
    rows = []
    for line in probe.stdout:
        rows.append((line.strip(), *counts.snapshot()))
    probe.wait(timeout=120)
    server.shutdown()
    shutil.rmtree(folder, ignore_errors=True)
    said = {
        "hinted": "3 s after a page with preconnect and dns-prefetch hints for the site",
        "first": "after a page of the site opened",
        "second": "3 s later, after a second page of the site opened, in another page",
    }
    print("| moment | connections accepted | TLS handshakes | requests so far |")
    print("|---|---|---|---|")
    for step, connections, handshakes, requests in rows:
        print(f"| {said.get(step, step)} | {connections} | {handshakes} | {', '.join(requests) or 'none'} |")
    if probe.returncode != 0:
        print(f"\nThe probe failed (exit code {probe.returncode}).")


if __name__ == "__main__":
    main()
