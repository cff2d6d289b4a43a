"""The real zolanik on an X display with a window manager (see run-e2e), driven as a person would:
clicks at the controls' places, keys, typing, and the colour of a pixel. A scenario serves its
pages with serve() and starts the program in a working folder holding ai.ini and db1.mdb.

The controls' places (BUTTON, BOX, GO, SEARCH, PAGE, ABOVE_BOX) come from the build's layout
table when a scenario first asks for them."""

import os
import sqlite3
import subprocess
import sys
import time

from colourpages import PAGE_COLOURS, ColourPages
from layout import Layout
from waiting import fail, ok, wait_for
from workfolder import bookmarks, working_folder

BUILD = os.path.abspath(sys.argv[1])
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
LAYOUT = Layout(BUILD)
LIST_BACKGROUND = "ffffff"  # the suggestion list's

pages = None  # the scenario's pages: see serve()


def serve(colour_pages):
    """The pages the scenario's working folders point at (a ColourPages)."""
    global pages
    pages = colour_pages
    return pages


def serve_standard():
    """Serves the standard pages (COLOURS)."""
    return serve(ColourPages(COLOURS))


def _above_box():
    """Just above the box, near its right end, clear of any pane: the form's grey, or the suggestion
    list's nearest row."""
    x, y, width, _ = LAYOUT.rect("ComboBox1")
    return x + width - 13, y - 6


_PLACES = {
    "BUTTON": lambda: {n: LAYOUT.bookmark(n) for n in range(1, 6)},
    "BOX": lambda: LAYOUT.centre("ComboBox1"),
    "GO": lambda: LAYOUT.centre("BGo"),
    "SEARCH": lambda: LAYOUT.centre("BSearch"),
    "PAGE": lambda: LAYOUT.pane(285, 185),  # a point of the shown pane's page
    "ABOVE_BOX": _above_box,
}


def __getattr__(name):
    if name not in _PLACES:
        raise AttributeError(name)
    globals()[name] = _PLACES[name]()
    return globals()[name]


def xdotool(*args):
    return subprocess.run(["xdotool", *args], capture_output=True, text=True).stdout.strip()


def window(name=TITLE):
    # A search can miss a window while other windows (tooltips, popups) come and go: ask again.
    for _ in range(5):
        found = xdotool("search", "--onlyvisible", "--name", f"^{name}$").splitlines()
        if found:
            return found[0]
        time.sleep(0.1)
    return None


def click(x, y, name=TITLE):
    xdotool("mousemove", "--window", window(name), str(x), str(y), "click", "1")


def maximised():
    state = subprocess.run(["xprop", "-id", window(), "_NET_WM_STATE"], capture_output=True, text=True).stdout
    return "MAXIMIZED_VERT" in state and "MAXIMIZED_HORZ" in state


def client_geometry():
    """Position and size of the main window's client area on the screen."""
    out = xdotool("getwindowgeometry", "--shell", window())
    g = dict(line.split("=") for line in out.split())
    return int(g["X"]), int(g["Y"]), int(g["WIDTH"]), int(g["HEIGHT"])


def screen_size():
    out = subprocess.run(["xdpyinfo"], capture_output=True, text=True).stdout
    width, height = next(l.split()[1] for l in out.splitlines() if "dimensions:" in l).split("x")
    return int(width), int(height)


def set_maximised(on):
    subprocess.run(
        ["wmctrl", "-i", "-r", window(), "-b", ("add" if on else "remove") + ",maximized_vert,maximized_horz"],
        check=True,
    )


def pixel(x, y):
    """The colour at client point x, y of the main window ("" while there is none)."""
    shown = window()
    if shown is None:
        return ""
    shot = subprocess.run(["import", "-window", shown, "png:-"], capture_output=True).stdout
    out = subprocess.run(
        ["convert", "png:-", "-format", f"%[hex:p{{{x},{y}}}]", "info:"], input=shot, capture_output=True
    ).stdout.decode()
    return out.strip().lower()[:6]


def painted():
    """The maximised window is drawn: its width is the screen's, and its face colour is where no
    control or pane is."""
    return client_geometry()[2] == screen_size()[0] and pixel(5, 5) == FACE


def stacking():
    """The managed windows, bottom first, as the window manager stacks them."""
    out = subprocess.run(["xprop", "-root", "_NET_CLIENT_LIST_STACKING"], capture_output=True, text=True).stdout
    return [int(w, 16) for w in out.split("#", 1)[-1].replace(",", " ").split()] if "#" in out else []


def editor_above_main_window(dialog):
    """A click on the main window, blocked while the editor is open, must not raise it over the editor."""
    editor, main = int(window(dialog)), int(window())
    hint = subprocess.run(["xprop", "-id", str(editor), "WM_TRANSIENT_FOR"], capture_output=True, text=True).stdout
    if "#" not in hint or int(hint.split("#")[1], 16) != main:
        fail(f"the editor is not transient for the main window: {hint.strip()}")
    click(*LAYOUT.pane(685, 285))  # right of the editor
    # What must not happen has no event to wait for: the window manager raises at the click, so
    # half a second is ample even on a loaded machine.
    time.sleep(0.5)
    order = stacking()
    if editor not in order or main not in order or order.index(editor) < order.index(main):
        fail(f"the editor is below the main window after a click on it: {order} (editor {editor}, main {main})")
    if window(dialog) is None:
        fail("the editor is hidden after a click on the main window")
    ok("the editor is transient for the main window, and a click on that leaves it above")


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
    wait_for(lambda: window() is not None, "the main window")
    wait_for(maximised, "the window to be maximised")
    if not wait_for(painted, "the window painted at its full size", fail_after=False):
        fail(f"the window never painted at its full size: {unpainted(work, app)}")
    return app


def unpainted(work, app):
    """What a window that never painted shows, for the failure to be read; a screenshot is kept in
    the working folder."""
    shown = window()
    state = "running" if app.poll() is None else f"ended with {app.returncode}"
    subprocess.run(["import", "-window", "root", os.path.join(work, "unpainted.png")], capture_output=True)
    windows = xdotool("search", "--onlyvisible", "--name", ".").splitlines()
    names = [xdotool("getwindowname", w) for w in windows]
    with open(os.path.join(work, "stderr.log"), "rb") as log:
        said = log.read()[-2000:].decode(errors="replace")
    return (
        f"window {shown}, client {client_geometry() if shown else None}, screen {screen_size()}, "
        f"pixel (5, 5) {pixel(5, 5)!r}, program {state}, visible windows {names}, program said:\n{said}"
    )


def ended_cleanly(app, how):
    """Waits for the program to end after `how`; it must end with exit code 0."""
    code = app.wait(timeout=90)
    if code != 0:
        fail(f"{how} ended the program with exit code {code}")


def close_with_keys(app, how="alt+F4"):
    """Closes the main window with Alt+F4, as a user does; a clean end expected."""
    xdotool("windowactivate", "--sync", window(), "key", "--clearmodifiers", "alt+F4")
    ended_cleanly(app, how)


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


def type_into_box(text):
    click(*LAYOUT.centre("ComboBox1"))
    xdotool("key", "--clearmodifiers", "ctrl+a", "BackSpace")
    xdotool("type", "--delay", "20", text)


def paste_into_box(text):
    click(*LAYOUT.centre("ComboBox1"))
    xdotool("key", "--clearmodifiers", "ctrl+a", "BackSpace")
    subprocess.run(["xclip", "-selection", "clipboard"], input=text.encode(), check=True)
    xdotool("key", "--clearmodifiers", "ctrl+v")


def suggestions_shown():
    return pixel(*_above_box()) == LIST_BACKGROUND


def stored(work):
    return [r[0] for r in sqlite3.connect(os.path.join(work, "db1.mdb")).execute("SELECT Address FROM a")]


def run(scenarios):
    """Runs the scenario the command line names (its second argument; "main" unless given)."""
    scenarios[sys.argv[2] if len(sys.argv) > 2 else "main"]()
