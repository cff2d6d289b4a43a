"""The real zolanik on an X display with a window manager (see run-e2e), driven as a person would:
clicks at the controls' places, keys, typing, and the colour of a pixel. A scenario serves its
pages with serve() and starts the program in a working folder holding ai.ini and db1.mdb.

Each running copy's main window is a Desk (desk.py, with the controls' places); the functions of
this module named after Desk's methods drive the one main window on the display (DESK), which is
what a scenario with one copy needs. The build folder comes from the command line, read by run() or
use_command_line()."""

import os
import sqlite3
import subprocess
import sys

from colourpages import PAGE_COLOURS, ColourPages
from desk import LAYOUT, Desk, ended_cleanly, screen_size
from waiting import fail, wait_for
from workfolder import bookmarks, working_folder
from xwindow import xdotool

BUILD = None  # the build folder: see use_command_line()
# The standard pages: the bookmarks', the search page, and what the scenarios type.
COLOURS = {
    **PAGE_COLOURS,
    "new": "cc0033",
    "typed1": "115599",
    "typed2": "995511",
    "typed3": "559911",
    "pasted": "6600cc",
}
# Xvfb offers no direct rendering, so the program draws in software unless told otherwise.
RENDERING = os.environ.get("ZOLANIK_RENDERING", "software")

pages = None  # the scenario's pages: see serve()


def use_command_line(argv=None):
    """Takes the build folder from the command line's first argument; returns the rest."""
    global BUILD
    argv = sys.argv if argv is None else argv
    BUILD = LAYOUT.build = os.path.abspath(argv[1])
    return argv[2:]


def serve(colour_pages):
    """The pages the scenario's working folders point at (a ColourPages)."""
    global pages
    pages = colour_pages
    return pages


def serve_standard():
    """Serves the standard pages (COLOURS)."""
    return serve(ColourPages(COLOURS))


# A scenario with one copy calls these as functions of this module: the one main window's.
DESK = Desk()
window = DESK.window
client_geometry = DESK.geometry
click = DESK.click
pixel = DESK.pixel
maximised = DESK.maximised
set_maximised = DESK.set_maximised
painted = DESK.painted
editor_above_main_window = DESK.editor_above_main_window
close_with_keys = DESK.close_with_keys
type_into_box = DESK.type_into_box
paste_into_box = DESK.paste_into_box
suggestions_shown = DESK.suggestions_shown


def prepare_folder():
    """A fresh working folder: ai.ini with the five bookmarks and the search page, an empty db1.mdb."""
    base = pages.base
    work = working_folder(BUILD, bookmarks([f"{base}/p{n}" for n in range(1, 6)], f"{base}/search"), "zolanik-e2e-")
    os.makedirs(os.path.join(work, "run"), mode=0o700)
    return work


def start_program(work=None):
    """The program in a working folder (a fresh one unless given); returns the folder and the process."""
    work = work or prepare_folder()
    return work, launch(work)


def launch(work, started=None):
    """The program in the working folder, once its window is painted; started(app) is called as
    soon as the process runs."""
    env = dict(os.environ, XDG_DATA_HOME=os.path.join(work, "data"), XDG_RUNTIME_DIR=os.path.join(work, "run"))
    # What the program says goes beside its files, for a failure to be read.
    app = subprocess.Popen(
        [os.path.join(BUILD, "app/zolanik")],
        cwd=work,
        env=env,
        stdout=subprocess.DEVNULL,
        stderr=open(os.path.join(work, "stderr.log"), "ab"),
    )
    if started:
        started(app)
    print(f"working folder: {work}", flush=True)
    desk = Desk(app.pid)
    wait_for(lambda: desk.find() is not None, "the main window")
    wait_for(desk.maximised, "the window to be maximised")
    if not wait_for(desk.painted, "the window painted at its full size", fail_after=False):
        fail(f"the window never painted at its full size: {unpainted(work, app, desk)}")
    return app


def unpainted(work, app, desk):
    """What a window that never painted shows, for the failure to be read; a screenshot is kept in
    the working folder."""
    shown = desk.find()
    state = "running" if app.poll() is None else f"ended with {app.returncode}"
    subprocess.run(["import", "-window", "root", os.path.join(work, "unpainted.png")], capture_output=True)
    windows = xdotool("search", "--onlyvisible", "--name", ".").splitlines()
    names = [xdotool("getwindowname", w) for w in windows]
    with open(os.path.join(work, "stderr.log"), "rb") as log:
        said = log.read()[-2000:].decode(errors="replace")
    manager = subprocess.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], capture_output=True, text=True).stdout
    return (
        f"window manager: {'present' if 'window id' in manager else 'NONE'}, window state {desk.wm_state()!r}, "
        f"window {shown}, client {desk.geometry() if shown else None}, screen {screen_size()}, "
        f"pixel (5, 5) {desk.pixel(5, 5)!r}, program {state}, visible windows {names}, program said:\n{said}"
    )


def close_window(app, window_id):
    """Asks the window manager to close the window, as its close button does; a clean end expected."""
    subprocess.run(["wmctrl", "-i", "-c", window_id], check=True)
    ended_cleanly(app, "closing the window")


def stop(app):
    """Ends what a scenario started, whatever became of it."""
    if app is not None and app.poll() is None:
        app.kill()
    if pages is not None:
        pages.shutdown()


def stored(work):
    return [r[0] for r in sqlite3.connect(os.path.join(work, "db1.mdb")).execute("SELECT Address FROM a")]


def run(scenarios):
    """Runs the scenario the command line names after the build folder ("main" unless given)."""
    rest = use_command_line()
    scenarios[rest[0] if rest else "main"]()
