"""The real zolanik on an X display with a window manager (see run-e2e), driven as a person would:
clicks at the controls' places, keys, typing, and the colour of a pixel. A scenario serves its
pages with serve() and starts the program in a working folder holding ai.ini and db1.mdb.

Each running copy's main window is a Desk; the functions of this module drive the one main window
on the display (DESK), which is what a scenario with one copy needs. The build folder comes from
the command line, read by run() or use_command_line(); the controls' places (BUTTON, BOX, GO,
SEARCH, PAGE, ABOVE_BOX) are read from the build's layout table when first used."""

import os
import sqlite3
import subprocess
import sys
import time

from colourpages import PAGE_COLOURS, ColourPages
from layout import Layout
from waiting import fail, ok, wait_for
from workfolder import bookmarks, working_folder
from xwindow import XWindow, keystrokes, xdotool

BUILD = None  # the build folder: see use_command_line()
TITLE = "ЗОЛАНИК"
ERROR_BOX = "zolanik"  # the program's error box is titled with its name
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
FACE = "c0c0c0"  # the window's own colour
LAYOUT = Layout(None)  # told its build by use_command_line()
LIST_BACKGROUND = "ffffff"  # the suggestion list's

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


def _above_box(layout):
    """Just above the box, near its right end, clear of any pane: the form's grey, or the suggestion
    list's nearest row."""
    x, y, width, _ = layout.rect("ComboBox1")
    return x + width - 13, y - 6


class Place:
    """A point of the main window's client area, read from the layout table when first used."""

    def __init__(self, find):
        self._find = find

    def __iter__(self):
        return iter(self._find(LAYOUT))

    def __getitem__(self, index):
        return self._find(LAYOUT)[index]


BUTTON = {n: Place(lambda layout, n=n: layout.bookmark(n)) for n in range(1, 6)}
BOX = Place(lambda layout: layout.centre("ComboBox1"))
GO = Place(lambda layout: layout.centre("BGo"))
SEARCH = Place(lambda layout: layout.centre("BSearch"))
PAGE = Place(lambda layout: layout.pane(285, 185))  # a point of the shown pane's page
ABOVE_BOX = Place(_above_box)


def screen_size():
    out = subprocess.run(["xdpyinfo"], capture_output=True, text=True).stdout
    width, height = next(l.split()[1] for l in out.splitlines() if "dimensions:" in l).split("x")
    return int(width), int(height)


def stacking():
    """The managed windows, bottom first, as the window manager stacks them."""
    out = subprocess.run(["xprop", "-root", "_NET_CLIENT_LIST_STACKING"], capture_output=True, text=True).stdout
    return [int(w, 16) for w in out.split("#", 1)[-1].replace(",", " ").split()] if "#" in out else []


class Desk(XWindow):
    """The main window of one running copy: of the process pid, or whichever is on the display."""

    def __init__(self, pid=None):
        super().__init__(TITLE, pid)

    def window(self, name=None):
        """The main window's id, or that of the program's window titled name; None while none is shown."""
        return self.find(name)

    def wm_state(self):
        """The window's state as the window manager keeps it (_NET_WM_STATE); "" while none is shown."""
        shown = self.find()
        if shown is None:
            return ""
        return subprocess.run(["xprop", "-id", shown, "_NET_WM_STATE"], capture_output=True, text=True).stdout.strip()

    def maximised(self):
        state = self.wm_state()
        return "MAXIMIZED_VERT" in state and "MAXIMIZED_HORZ" in state

    def set_maximised(self, on):
        subprocess.run(
            ["wmctrl", "-i", "-r", self.find(), "-b", ("add" if on else "remove") + ",maximized_vert,maximized_horz"],
            check=True,
        )

    def painted(self):
        """The maximised window is drawn: its width is the screen's, and its face colour is where no
        control or pane is."""
        return self.geometry()[2] == screen_size()[0] and self.pixel(5, 5) == FACE

    def editor_above_main_window(self, dialog):
        """A click on the main window, blocked while the editor is open, must not raise it over the editor."""
        editor, main = int(self.find(dialog)), int(self.find())
        hint = subprocess.run(["xprop", "-id", str(editor), "WM_TRANSIENT_FOR"], capture_output=True, text=True).stdout
        if "#" not in hint or int(hint.split("#")[1], 16) != main:
            fail(f"the editor is not transient for the main window: {hint.strip()}")
        self.click(*LAYOUT.pane(685, 285))  # right of the editor
        # What must not happen has no event to wait for: the window manager raises at the click, so
        # half a second is ample even on a loaded machine.
        time.sleep(0.5)
        order = stacking()
        if editor not in order or main not in order or order.index(editor) < order.index(main):
            fail(f"the editor is below the main window after a click on it: {order} (editor {editor}, main {main})")
        if self.find(dialog) is None:
            fail("the editor is hidden after a click on the main window")
        ok("the editor is transient for the main window, and a click on that leaves it above")

    def close_with_keys(self, app, how="alt+F4"):
        """Closes the window with Alt+F4, as a user does; a clean end expected."""
        xdotool("windowactivate", "--sync", self.find(), "key", "--clearmodifiers", *keystrokes("alt+F4"))
        ended_cleanly(app, how)

    def type_into_box(self, text):
        self.click(*BOX)
        self.keys("ctrl+a", "BackSpace")
        self.type(text)

    def paste_into_box(self, text):
        self.click(*BOX)
        self.keys("ctrl+a", "BackSpace")
        subprocess.run(["xclip", "-selection", "clipboard"], input=text.encode(), check=True)
        self.keys("ctrl+v")

    def suggestions_shown(self):
        return self.pixel(*ABOVE_BOX) == LIST_BACKGROUND


# A scenario with one copy calls these as functions of this module: the one main window's.
DESK = Desk()
client_geometry = DESK.geometry
for _name in (
    "window click maximised set_maximised pixel painted editor_above_main_window close_with_keys type_into_box "
    "paste_into_box suggestions_shown"
).split():
    globals()[_name] = getattr(DESK, _name)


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


def ended_cleanly(app, how):
    """Waits for the program to end after `how`; it must end with exit code 0."""
    code = app.wait(timeout=90)
    if code != 0:
        fail(f"{how} ended the program with exit code {code}")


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
