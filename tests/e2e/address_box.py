#!/usr/bin/env python3
"""The address box as a new user meets it, and "GO!" while another process holds db1.mdb locked.
Usage: address_box.py BUILD_DIR SCENARIO (inside run-e2e's display and window manager)"""
import os
import sqlite3
import time

from desk import BUTTON, GO, PAGE, SEARCH
from program import (
    COLOURS,
    click,
    close_with_keys,
    launch,
    paste_into_box,
    pixel,
    prepare_folder,
    run,
    serve_standard,
    start_program,
    stop,
    stored,
    suggestions_shown,
    type_into_box,
)
from waiting import fail, ok, summary, wait_for
from xwindow import xdotool

pages = serve_standard()


def address_box_scenario():
    """The address box as a new user meets it: its suggestion list never costs a click, the keyboard
    works it, pasted line breaks go, and text that is no address gets an answer."""
    host = f"127.0.0.1:{pages.server.server_port}"
    work, app = None, None
    try:
        work = prepare_folder()
        with sqlite3.connect(os.path.join(work, "db1.mdb")) as db:
            db.executemany("INSERT INTO a (Address) VALUES (?)", [(f"{host}/typed{n}",) for n in (1, 2, 3)])
        work, app = start_program(work)

        for typed, suggestions in ((f"{host}/typed1", "one"), (f"{host}/typed", "three")):
            type_into_box(typed)
            wait_for(suggestions_shown, f"{suggestions} suggestion(s) above the box")
            before = len(pages.requests)
            click(*GO)
            name = typed.rsplit("/", 1)[1]
            wait_for(lambda: pixel(*PAGE) == COLOURS[name], f"the typed address's page ({name})")
            if pages.pages_requested(before) != [f"/{name}"]:
                fail(f"a click on GO! with {suggestions} suggestion(s) shown requested {pages.pages_requested(before)}")
            ok(f"with {suggestions} suggestion(s) shown, one click on GO! opened what was typed")
        if f"{host}/typed" not in stored(work):
            fail(f"GO! did not store the typed address: {stored(work)}")

        for what, spot, page in (("bookmark 2", BUTTON[2], "p2"), ("the search button", SEARCH, "search")):
            type_into_box("typed")
            wait_for(suggestions_shown, "the suggestions")
            click(*spot)
            wait_for(lambda: pages.seen(page), f"{what}'s page after one click")
            ok(f"with suggestions shown, one click on {what} opened its pane")

        # Newest first: typed (stored above), typed3, typed2, typed1.
        type_into_box("typed")
        wait_for(suggestions_shown, "the suggestions")
        xdotool("key", "--clearmodifiers", "Down", "Down", "Return")
        wait_for(lambda: pixel(*PAGE) == COLOURS["typed3"], "the second suggestion's page, picked with the keys")
        ok("Down, Down, Return opened the second suggestion")
        type_into_box(f"{host}/typed")
        wait_for(suggestions_shown, "the suggestions")
        xdotool("key", "--clearmodifiers", "Escape")
        wait_for(lambda: not suggestions_shown(), "Escape to close the list")
        requests = len(pages.requests)
        xdotool("key", "--clearmodifiers", "Return")
        click(*GO)
        wait_for(lambda: len(pages.requests) > requests, "GO! after Escape")
        if pages.pages_requested(requests) != ["/typed"]:
            fail(f"Escape did not keep the typed text: {pages.requests[-1]} was requested")
        ok("Escape closed the list and kept the typed text; Return alone opened nothing")

        paste_into_box(f"{host}/pas\n  ted\n")
        click(*GO)
        wait_for(lambda: pixel(*PAGE) == COLOURS["pasted"], "the pasted address's page, its line break dropped")
        if not any(r.endswith("/pasted") for r in stored(work)) or any("\n" in r for r in stored(work)):
            fail(f"the pasted address was stored as {stored(work)}")
        ok("a pasted address wrapped over two lines was stored and opened as one line")

        # Pasted: xdotool types letters missing from the keyboard map by remapping keys, and loses some.
        paste_into_box("погода москва")
        started = time.time()
        click(*GO)
        wait_for(lambda: pixel(*PAGE) == "ffffff", "a page saying the text is no address")
        ok(f"text that is no address showed a page saying so after {time.time() - started:.2f} s")
        if "погода москва" not in stored(work):
            fail(f"the trimmed text was not remembered: {stored(work)}")

        close_with_keys(app)
    finally:
        stop(app)
    summary()


def locked_store_scenario():
    """Another process holds db1.mdb locked (a backup tool, another copy): GO! opens its page at once,
    closing never leaves the program running on unseen, and the next start stores what was kept."""
    host = f"127.0.0.1:{pages.server.server_port}"
    work = app = None
    try:
        work, app = start_program()
        lock = sqlite3.connect(os.path.join(work, "db1.mdb"), isolation_level=None)
        lock.execute("BEGIN EXCLUSIVE")
        for name in ("typed", "new"):
            type_into_box(f"{host}/{name}")
            click(*GO)
            wait_for(lambda: pixel(*PAGE) == COLOURS[name], f"the page of {name} while db1.mdb is locked")
        ok("GO! opened its pages while db1.mdb was locked")
        close_with_keys(app, "alt+F4 while db1.mdb is locked")
        ok("closing ended the program, exit code 0, while db1.mdb stayed locked")
        lock.execute("ROLLBACK")
        lock.close()
        if stored(work):
            fail(f"rows written through another's lock: {stored(work)}")
        app = launch(work)
        kept = [f"{host}/typed", f"{host}/new"]
        wait_for(lambda: sorted(stored(work)) == sorted(kept), "the kept addresses stored by the next start")
        ok("the next start stored both addresses, once each")
        close_with_keys(app)
        if sorted(stored(work)) != sorted(kept):
            fail(f"the table holds {stored(work)}")
    finally:
        stop(app)
    summary()


if __name__ == "__main__":
    run(
        {
            "address-box": address_box_scenario,
            "locked-store": locked_store_scenario,
        }
    )
