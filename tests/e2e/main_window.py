#!/usr/bin/env python3
"""The main window as a person meets it: a bookmark opens and paints its page in the same
maximised window, the window restores and maximises again, the bookmark editor stays above it and
changes a bookmark, an address typed and confirmed is stored once; on a screen lower than the
layout the window opens scrolled so that its lowest control is in view.
Usage: main_window.py BUILD_DIR SCENARIO (inside run-e2e's display and window manager)"""
import os
import sqlite3

from desk import BOX, BUTTON, GO, LAYOUT, PAGE, screen_size
from processes import children, gl_driver_loaded, renderers
from program import (
    COLOURS,
    RENDERING,
    click,
    client_geometry,
    close_with_keys,
    editor_above_main_window,
    maximised,
    pixel,
    run,
    serve_standard,
    set_maximised,
    start_program,
    stop,
    window,
)
from terminal import printed_nothing_meaningless
from waiting import fail, ok, summary, wait_for
from xwindow import xdotool

pages = serve_standard()


def main_scenario():
    base = pages.base
    work, app = start_program()
    try:
        # Once the window has been painted the engine readies itself: a renderer waits for the first page.
        wait_for(lambda: len(renderers(app.pid)) == 1, "a renderer ready before the first click")
        ok("one renderer ready before any page was asked for")
        helpers = len(children(app.pid))
        if helpers != 1:
            fail(f"the engine keeps {helpers} helper processes, not one")
        ok("one engine helper process: no unsandboxed one held for the run")

        # Bookmark 1: its page is requested and painted in the pane area.
        native = window()
        click(*BUTTON[1])
        wait_for(lambda: pages.seen("p1"), "the request for bookmark 1")
        wait_for(lambda: pixel(*PAGE) == COLOURS["p1"], "bookmark 1's page in the pane")
        if window() != native:
            fail(f"the first page replaced the native window ({native} -> {window()})")
        if not maximised():
            fail("the window is no longer maximised after the first page")
        ok("bookmark 1 opened and painted in the same native window, still maximised")
        driver_loaded = gl_driver_loaded(app.pid)
        if driver_loaded != (RENDERING == "gpu"):
            fail(f"drawing {RENDERING}, yet the OpenGL driver is {'' if driver_loaded else 'not '}loaded")
        ok(f"drawn {'through OpenGL' if RENDERING == 'gpu' else 'in software, no OpenGL driver loaded'}")

        # Un-maximised after a page has loaded: the normal size, centred; maximised again: full size.
        set_maximised(False)
        wait_for(lambda: client_geometry()[2:] == (789, 556), "the restored size 789x556")
        x, y, w, h = client_geometry()
        sw, sh = screen_size()
        if abs(x + w // 2 - sw // 2) > 30 or abs(y + h // 2 - sh // 2) > 30:
            fail(f"the restored window is not centred: {x},{y} {w}x{h} on {sw}x{sh}")
        set_maximised(True)
        wait_for(lambda: maximised() and client_geometry()[2] > 789, "the window to maximise again")
        # Repainted at the new size a moment later, longer on a loaded machine.
        wait_for(lambda: pixel(*PAGE) == COLOURS["p1"], "the page after restoring and maximising")
        ok("restored to 789x556 centred after a page, and maximised again")

        # "изм. адрес" under bookmark 1: a new address, OK, then the bookmark opens it.
        click(*LAYOUT.centre("B1"))
        dialog = "Переопределение кнопки  № 1"
        wait_for(lambda: window(dialog) is not None, "the bookmark editor")
        editor_above_main_window(dialog)
        click(*LAYOUT.centre("Edit1", "editor"), dialog)
        xdotool("key", "--clearmodifiers", "ctrl+a")
        xdotool("type", "--delay", "5", f"{base}/new")
        click(*LAYOUT.centre("Button1", "editor"), dialog)
        wait_for(lambda: window(dialog) is None, "the editor to close")
        with open(os.path.join(work, "ai.ini")) as f:
            if f"B1={base}/new\n" not in f.read():
                fail("ai.ini does not hold the new address")
        click(*BUTTON[1])
        wait_for(lambda: pages.seen("new"), "the request for the changed bookmark")
        wait_for(lambda: pixel(*PAGE) == COLOURS["new"], "the changed bookmark's page")
        ok("the editor changed bookmark 1 and the next click opened it")

        # An address typed into the box and confirmed with "GO!": stored once and opened.
        click(*BOX)
        xdotool("key", "--clearmodifiers", "ctrl+a")
        xdotool("type", "--delay", "5", f"  127.0.0.1:{pages.server.server_port}/typed ")
        click(*GO)
        wait_for(lambda: pages.seen("typed"), "the request for the typed address")
        wait_for(lambda: pixel(*PAGE) == COLOURS["typed"], "the typed address's page")
        click(*GO)
        wait_for(lambda: pages.count("typed") >= 2, "the typed address opened again")
        rows = sqlite3.connect(os.path.join(work, "db1.mdb")).execute("SELECT Address FROM a").fetchall()
        if rows != [(f"127.0.0.1:{pages.server.server_port}/typed",)]:
            fail(f"db1.mdb holds {rows}")
        ok("the typed address was stored once, trimmed, and opened")

        # Closing the window through the window manager ends the program with exit code 0.
        close_with_keys(app)
        ok("closing the window ended the program with exit code 0")
        printed_nothing_meaningless(work)
    finally:
        stop(app)
    summary()


def low_screen_scenario():
    """On a screen lower than the layout, the window opens scrolled so that the search button, the
    lowest control, is wholly in view where the layout puts it."""
    work, app = start_program()
    try:
        _, _, _, height = client_geometry()
        if height >= 561:
            fail(f"the screen is not low: client height {height}")
        scrolled = min(32, 561 - height)
        search_x, search_y, search_width, search_height = LAYOUT.rect("BSearch")
        search_top = search_y - scrolled
        if search_top + search_height > height:
            fail("the search button cannot be wholly in view")
        click(search_x + search_width // 2, search_top + search_height // 2)
        wait_for(lambda: pages.seen("search"), "the search page, clicked where the search button must be")
        ok(f"client height {height}, content scrolled by {scrolled}: the search button is in view")
        close_with_keys(app)
    finally:
        stop(app)
    summary()


if __name__ == "__main__":
    run(
        {
            "main": main_scenario,
            "low-screen": low_screen_scenario,
        }
    )
