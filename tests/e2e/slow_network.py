#!/usr/bin/env python3
"""A bookmark on a slow network (a link of the test's own delaying every byte by a second each way):
the pane shows a thin line along its top edge while the page loads, which goes once the page is
there, or at once when Escape stops the load; nothing else on the window moves.
Usage: slow_network.py BUILD_DIR (inside run-e2e's display and window manager)"""
import os
import shutil
import time

from delayingproxy import DelayingProxy
from desk import BUTTON, FACE, PAGE, Place
import program
from program import COLOURS, close_with_keys, launch, pixel, serve_standard, stop, window
from waiting import fail, ok, summary, wait_for
from workfolder import bookmarks, working_folder
from xwindow import xdotool

pages = serve_standard()

LINE = "2a6fdb"  # the loading line's colour
TOP = Place(lambda layout: layout.pane(8, 1))  # a point of the pane's top row, where the line starts
BELOW_PANE = Place(lambda layout: layout.pane(300, 446))  # the window's face just under the pane


def scenario():
    proxy = DelayingProxy("127.0.0.1", pages.server.server_port, 1.0)
    slow = f"http://127.0.0.1:{proxy.port}"
    work = working_folder(program.BUILD, bookmarks([f"{slow}/p1", f"{slow}/p2", f"{pages.base}/p3"], f"{slow}/search"))
    os.makedirs(os.path.join(work, "run"), mode=0o700)
    app = None
    try:
        app = launch(work)
        face = pixel(*BELOW_PANE)
        started = time.time()
        xdotool("mousemove", "--window", window(), str(BUTTON[1][0]), str(BUTTON[1][1]), "click", "1")
        wait_for(lambda: pixel(*TOP) == LINE, "the loading line along the pane's top edge")
        ok(f"the line showed {time.time() - started:.2f} s after the click, while the page was on its way")
        if pixel(*BELOW_PANE) != face:
            fail("the window under the pane changed while loading")
        wait_for(lambda: pixel(*PAGE) == COLOURS["p1"], "bookmark 1's page through the slow link")
        wait_for(lambda: pixel(*TOP) != LINE, "the line to go once the page is there")
        ok(f"the page arrived after {time.time() - started:.2f} s and the line went")

        xdotool("mousemove", "--window", window(), str(BUTTON[2][0]), str(BUTTON[2][1]), "click", "1")
        wait_for(lambda: pixel(*TOP) == LINE, "the line for bookmark 2")
        xdotool("windowactivate", "--sync", window(), "key", "--clearmodifiers", "Escape")
        wait_for(lambda: pixel(*TOP) != LINE, "Escape to stop the load and take the line away")
        ok("Escape stopped the slow load and the line went with it")

        xdotool("mousemove", "--window", window(), str(BUTTON[3][0]), str(BUTTON[3][1]), "click", "1")
        wait_for(lambda: pixel(*PAGE) == COLOURS["p3"], "bookmark 3's page, served directly")
        wait_for(lambda: pixel(*TOP) != LINE, "no line over a page that is there")
        ok("a page served directly shows, and no line stays over it")
        if pixel(*BELOW_PANE) != face or face != FACE:
            fail(f"the window's face under the pane is {pixel(*BELOW_PANE)}, not {FACE}")
        close_with_keys(app)
    finally:
        stop(app)
        proxy.close()
        shutil.rmtree(work, ignore_errors=True)
    summary()


if __name__ == "__main__":
    program.use_command_line()
    scenario()
