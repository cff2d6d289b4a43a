#!/usr/bin/env python3
"""Nothing reaches a bookmarked site before its click: with the engine started, the pointer resting
on every bookmark and on the search button, and a remembered address suggested as it is typed, no
site accepts a connection or has a request; a click then reaches its own site, and no other.
Usage: nothing_before_click.py BUILD_DIR (inside run-e2e's display and window manager)"""
import os
import shutil
import sqlite3

from colourpages import PAGE_COLOURS
from program import BUILD, LAYOUT, PAGE, close_with_keys, launch, pixel, stop, suggestions_shown, type_into_box, window
from program import xdotool
from frontedsites import FrontedSites
from waiting import fail, holds_for, ok, summary, wait_for
from workfolder import bookmarks, working_folder

SITES = ["p1", "p2", "p3", "p4", "p5", "search", "typed"]


def nothing_reached(sites):
    return all(sites.reached(name) == (0, 0) for name in SITES)


def scenario():
    sites = FrontedSites({name: PAGE_COLOURS[name] for name in SITES})
    work = working_folder(BUILD, bookmarks([sites.url(f"p{n}") for n in range(1, 6)], sites.url("search")))
    os.makedirs(os.path.join(work, "run"), mode=0o700)
    remembered = sites.url("typed")
    with sqlite3.connect(os.path.join(work, "db1.mdb")) as db:
        db.execute("INSERT INTO a (Address) VALUES (?)", (remembered,))
    app = None
    try:
        app = launch(work)
        # The engine starts and readies a spare renderer once the window is painted.
        holds_for(lambda: nothing_reached(sites), 5, "no site reached while the program starts")
        for control in [f"Button{n}" for n in range(1, 6)] + ["BSearch"]:
            xdotool("mousemove", "--window", window(), *map(str, LAYOUT.centre(control)))
            holds_for(lambda: nothing_reached(sites), 1, f"no site reached with the pointer on {control}")
        type_into_box(remembered[: len(remembered) // 2])
        wait_for(suggestions_shown, "the remembered address suggested")
        holds_for(lambda: nothing_reached(sites), 3, "no site reached with a remembered address suggested")
        ok("started, pointed at every button, a remembered address suggested: no site reached")

        xdotool("key", "--clearmodifiers", "Escape")
        xdotool("mousemove", "--window", window(), *map(str, LAYOUT.bookmark(1)), "click", "1")
        wait_for(lambda: pixel(*PAGE) == PAGE_COLOURS["p1"], "bookmark 1's page")
        connections, requests = sites.reached("p1")
        if not connections or not requests:
            fail(f"bookmark 1's site had {connections} connections and {requests} requests")
        holds_for(
            lambda: all(sites.reached(name) == (0, 0) for name in SITES[1:]), 2, "no other site reached by the click"
        )
        ok("the click reached its own site and no other")
        close_with_keys(app)
    finally:
        stop(app)
        sites.shutdown()
        shutil.rmtree(work, ignore_errors=True)
    summary()


if __name__ == "__main__":
    scenario()
