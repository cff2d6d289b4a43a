#!/usr/bin/env python3
"""Nothing reaches a bookmarked site before its click: with the engine started, the pointer resting
on every bookmark and on the search button, and a remembered address suggested as it is typed, no
site has a request. Where the engine acts on the program's hints (Qt WebEngine 6.8), each of those
sites has a connection ready, and the click is served on it; where it drops them (6.4), none has.
A click then reaches its own site, and no other. Usage: nothing_before_click.py BUILD_DIR (inside
run-e2e's display and window manager)"""

import os
import shutil
import sqlite3
import time

from colourpages import PAGE_COLOURS
from desk import LAYOUT, PAGE
from engineversion import connects_ahead
import program
from program import close_with_keys, launch, pixel, stop, suggestions_shown, type_into_box, window
from frontedsites import FrontedSites
from waiting import fail, holds_for, ok, summary, wait_for
from workfolder import bookmarks, working_folder
from xwindow import xdotool

SITES = ["p1", "p2", "p3", "p4", "p5", "search", "typed"]


def no_request(sites):
    return all(sites.reached(name)[1] == 0 for name in SITES)


def connected(sites, names):
    """Whether each of the sites named has a connection, and no other site has one."""
    return all((sites.reached(name)[0] > 0) == (name in names) for name in SITES)


def scenario():
    sites = FrontedSites({name: PAGE_COLOURS[name] for name in SITES})
    work = working_folder(program.BUILD, bookmarks([sites.url(f"p{n}") for n in range(1, 6)], sites.url("search")))
    os.makedirs(os.path.join(work, "run"), mode=0o700)
    remembered = sites.url("typed")
    with sqlite3.connect(os.path.join(work, "db1.mdb")) as db:
        db.execute("INSERT INTO a (Address) VALUES (?)", (remembered,))
    app = None
    try:
        app = launch(work)
        ahead = connects_ahead(program.BUILD)
        six = SITES[:6] if ahead else []
        # The engine starts and readies a spare renderer once the window is painted; then, where it
        # can, a connection to each of the six sites.
        if ahead:
            wait_for(lambda: connected(sites, six), "a connection ready to each of the six sites")
        holds_for(lambda: no_request(sites) and connected(sites, six), 5, "no request while the program starts")
        for control in [f"Button{n}" for n in range(1, 6)] + ["BSearch"]:
            xdotool("mousemove", "--window", window(), *map(str, LAYOUT.centre(control)))
            holds_for(lambda: no_request(sites), 1, f"no request with the pointer on {control}")
        type_into_box(remembered[: len(remembered) // 2])
        wait_for(suggestions_shown, "the remembered address suggested")
        typed = six + ["typed"] if ahead else []
        if ahead:
            wait_for(lambda: connected(sites, typed), "a connection ready to the suggested address's site")
        holds_for(
            lambda: no_request(sites) and connected(sites, typed), 3, "no request with a remembered address suggested"
        )
        ok(
            f"started, pointed at every button, a remembered address suggested: no request, {len(typed)} sites connected"
        )

        xdotool("key", "--clearmodifiers", "Escape")
        clicked = time.monotonic()
        xdotool("mousemove", "--window", window(), *map(str, LAYOUT.bookmark(1)), "click", "1")
        wait_for(lambda: pixel(*PAGE) == PAGE_COLOURS["p1"], "bookmark 1's page")
        connections, requests = sites.reached("p1")
        if not connections or not requests:
            fail(f"bookmark 1's site had {connections} connections and {requests} requests")
        if ahead and not sites.served_on_earlier_connection("p1", clicked):
            fail("the click's request went on a connection of its own, not on the one readied for it")
        holds_for(lambda: all(sites.reached(name)[1] == 0 for name in SITES[1:]), 2, "no other site asked by the click")
        ok("the click reached its own site and no other" + (", on the connection readied for it" if ahead else ""))
        close_with_keys(app)
    finally:
        stop(app)
        sites.shutdown()
        shutil.rmtree(work, ignore_errors=True)
    summary()


if __name__ == "__main__":
    program.use_command_line()
    scenario()
