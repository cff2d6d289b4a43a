#!/usr/bin/env python3
"""The real zolanik, driven as a person would: clicks at the controls' places and typing.

Runs inside a display with a window manager (see run-e2e), in a temporary working folder holding
ai.ini and db1.mdb, against pages served here on 127.0.0.1.
Usage: e2e.py BUILD_DIR [main|low-screen]
"""
import os
import shutil
import signal
import sqlite3
import subprocess
import sys
import tempfile
import time

from accessibilitybus import AccessibilityBus
from colourpages import PAGE_COLOURS, ColourPages
from layout import Layout
from processes import children, gl_driver_loaded, renderers
from terminal import printed_nothing_meaningless
from waiting import fail, ok, summary, wait_for
from workfolder import bookmarks, working_folder

BUILD = os.path.abspath(sys.argv[1])
SCENARIO = sys.argv[2] if len(sys.argv) > 2 else "main"
TITLE = "ЗОЛАНИК"
ERROR_BOX = "zolanik"  # the program's error box is titled with its name
COLOURS = {
    **PAGE_COLOURS,
    "new": "cc0033",
    "typed1": "115599",
    "typed2": "995511",
    "typed3": "559911",
    "pasted": "6600cc",
}
pages = ColourPages(COLOURS)
# Xvfb offers no direct rendering, so the program draws in software unless told otherwise.
RENDERING = os.environ.get("ZOLANIK_RENDERING", "software")
FACE = "c0c0c0"  # the window's own colour
LAYOUT = Layout(BUILD)
BUTTON = {n: LAYOUT.bookmark(n) for n in range(1, 6)}
BOX = LAYOUT.centre("ComboBox1")
GO = LAYOUT.centre("BGo")
SEARCH = LAYOUT.centre("BSearch")
PAGE = LAYOUT.pane(285, 185)  # a point of the shown pane's page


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
    wait_for(painted, "the window painted at its full size")
    return app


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
    pages.shutdown()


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
        xdotool("windowactivate", "--sync", window(), "key", "--clearmodifiers", "alt+F4")
        ended_cleanly(app, "alt+F4")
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
        xdotool("windowactivate", "--sync", window(), "key", "--clearmodifiers", "alt+F4")
        ended_cleanly(app, "alt+F4")
    finally:
        stop(app)
    summary()


def session_end_scenario():
    """SIGTERM, SIGINT and SIGHUP end the program as its close button does: exit code 0, and a
    login cookie set just before is there at the next start."""
    pages.cookies["p1"] = "login=yes; Max-Age=86400; Path=/"
    # The page turns this colour once its document sees the cookie: the engine holds it then.
    cookie_held = "aa5500"
    pages.scripts[
        "p1"
    ] = f"if (document.cookie.indexOf('login=yes') >= 0) document.body.style.background = '#{cookie_held}';"
    work = app = None
    try:
        for signal_name in ("SIGTERM", "SIGINT", "SIGHUP"):
            if work:  # each signal starts with no cookie
                shutil.rmtree(os.path.join(work, "data"), ignore_errors=True)
            work, app = start_program(work)
            click(*BUTTON[1])
            wait_for(lambda: pixel(*PAGE) == cookie_held, "the login page, holding its cookie")
            app.send_signal(getattr(signal, signal_name))
            ended_cleanly(app, signal_name)
            app = launch(work)
            pages.cookies_sent.clear()
            click(*BUTTON[2])
            wait_for(lambda: pages.seen("p2") and any(n == "p2" for n, _ in pages.cookies_sent), "the next page")
            cookie = next(c for n, c in pages.cookies_sent if n == "p2")
            if "login=yes" not in cookie:
                fail(f"after {signal_name} the login cookie is lost (sent: {cookie!r})")
            app.terminate()
            app.wait(timeout=90)
            ok(f"{signal_name} closed the window, exit code 0, the login cookie kept")
    finally:
        stop(app)
    summary()


def script_dialogs_scenario():
    """A page that calls alert() in a loop does not lock the user out: the window's close request
    ends the program while the page's dialog is open."""
    pages.scripts["p1"] = "setTimeout(function(){for(var i=0;i<1000;i++)alert('раз '+i);},200)"
    work, app = start_program()
    try:
        main = window()
        click(*BUTTON[1])
        wait_for(lambda: xdotool("search", "--onlyvisible", "--name", "^Сообщение страницы"), "the page's dialog")
        close_window(app, main)
        ok("with the page's dialog open, the window's close request ended the program, exit code 0")
    finally:
        stop(app)
    summary()


# Just above the box, near its right end, clear of any pane: the form's grey, or the suggestion
# list's nearest row.
_box_x, _box_y, _box_width, _ = LAYOUT.rect("ComboBox1")
ABOVE_BOX = (_box_x + _box_width - 13, _box_y - 6)
LIST_BACKGROUND = "ffffff"


def type_into_box(text):
    click(*BOX)
    xdotool("key", "--clearmodifiers", "ctrl+a", "BackSpace")
    xdotool("type", "--delay", "20", text)


def paste_into_box(text):
    click(*BOX)
    xdotool("key", "--clearmodifiers", "ctrl+a", "BackSpace")
    subprocess.run(["xclip", "-selection", "clipboard"], input=text.encode(), check=True)
    xdotool("key", "--clearmodifiers", "ctrl+v")


def suggestions_shown():
    return pixel(*ABOVE_BOX) == LIST_BACKGROUND


def stored(work):
    return [r[0] for r in sqlite3.connect(os.path.join(work, "db1.mdb")).execute("SELECT Address FROM a")]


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

        xdotool("windowactivate", "--sync", window(), "key", "--clearmodifiers", "alt+F4")
        ended_cleanly(app, "alt+F4")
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
        xdotool("windowactivate", "--sync", window(), "key", "--clearmodifiers", "alt+F4")
        ended_cleanly(app, "alt+F4 while db1.mdb is locked")
        ok("closing ended the program, exit code 0, while db1.mdb stayed locked")
        lock.execute("ROLLBACK")
        lock.close()
        if stored(work):
            fail(f"rows written through another's lock: {stored(work)}")
        app = launch(work)
        kept = [f"{host}/typed", f"{host}/new"]
        wait_for(lambda: sorted(stored(work)) == sorted(kept), "the kept addresses stored by the next start")
        ok("the next start stored both addresses, once each")
        xdotool("windowactivate", "--sync", window(), "key", "--clearmodifiers", "alt+F4")
        ended_cleanly(app, "alt+F4")
        if sorted(stored(work)) != sorted(kept):
            fail(f"the table holds {stored(work)}")
    finally:
        stop(app)
    summary()


def logging_rules_scenario():
    """The engine's own start-up log turned on, as anyone debugging the engine does: the program
    still opens a page and ends cleanly, in whichever way it draws."""
    os.environ["QT_LOGGING_RULES"] = "qt.webenginecontext.info=true;qt.webenginecontext.debug=true"
    work, app = start_program()
    try:

        def still_running():
            if app.poll() is not None:
                fail(f"with the engine's context log on the program ended with code {app.returncode}")
            return True

        still_running()
        click(*BUTTON[1])
        wait_for(
            lambda: still_running() and pixel(*PAGE) == COLOURS["p1"], "bookmark 1's page with the engine's log on"
        )
        xdotool("windowactivate", "--sync", window(), "key", "--clearmodifiers", "alt+F4")
        ended_cleanly(app, "alt+F4")
        ok(f"with the engine's context log on, drawn {RENDERING}, a page opened and the program ended cleanly")
    finally:
        stop(app)
    summary()


def installed_prefix():
    prefix = tempfile.mkdtemp(prefix="zolanik-prefix-")
    subprocess.run(["cmake", "--install", BUILD, "--prefix", prefix], check=True, stdout=subprocess.DEVNULL)
    return prefix, prefix


def extracted_package():
    """The Debian package, built as scripts/package builds it, unpacked into a folder."""
    subprocess.run(["cpack", "-G", "DEB"], cwd=BUILD, check=True, stdout=subprocess.DEVNULL)
    package = max((os.path.join(BUILD, f) for f in os.listdir(BUILD) if f.endswith(".deb")), key=os.path.getmtime)
    checked = subprocess.run(["lintian", "--fail-on", "error,warning", package], capture_output=True, text=True)
    if checked.returncode != 0:
        fail(f"lintian: {checked.stdout}{checked.stderr}")
    ok("the package passes lintian")
    root = tempfile.mkdtemp(prefix="zolanik-deb-")
    subprocess.run(["dpkg-deb", "-x", package, root], check=True)
    return root, os.path.join(root, "usr")


def installed_scenario(make_prefix=installed_prefix):
    """Installed like any Linux program into a prefix of its own: the desktop files validate, and the
    menu's launcher, in a fresh home, prepares the user's folder once, opens the window, and the
    program finds its engine from where it is installed (the build tree's copy moved away)."""
    root, prefix = make_prefix()
    desktop = os.path.join(prefix, "share/applications/org.zolanik.Zolanik.desktop")
    for check in (
        ["desktop-file-validate", desktop],
        [
            "appstreamcli",
            "validate",
            "--no-net",
            os.path.join(prefix, "share/metainfo/org.zolanik.Zolanik.metainfo.xml"),
        ],
    ):
        done = subprocess.run(check, capture_output=True, text=True)
        if done.returncode != 0:
            fail(f"{check[0]}: {done.stdout}{done.stderr}")
    ok("desktop entry and AppStream metadata validate")

    built_module = os.path.join(BUILD, "lib", "zolanik")
    os.rename(built_module, built_module + ".away")
    home = tempfile.mkdtemp(prefix="zolanik-home-")
    env = dict(os.environ, HOME=home, XDG_RUNTIME_DIR=os.path.join(home, "run"))
    env.pop("XDG_DATA_HOME", None)
    os.makedirs(env["XDG_RUNTIME_DIR"], mode=0o700)
    launcher = os.path.join(prefix, "bin/zolanik-launcher")
    folder = os.path.join(home, ".local/share/zolanik")
    app = None
    try:
        app = subprocess.Popen([launcher], cwd="/", env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        wait_for(lambda: window() is not None, "the window opened by the launcher")
        with open(os.path.join(folder, "ai.ini")) as f:
            if f.read() != "[Today]\nB1=\nB2=\nB3=\nB4=\nB5=\n\n[Search]\nA=\n":
                fail("the first run's ai.ini is not the empty one")
        if sqlite3.connect(os.path.join(folder, "db1.mdb")).execute("SELECT count(*) FROM a").fetchone() != (0,):
            fail("the first run's db1.mdb is not an empty address database")
        wm_class = subprocess.run(["xprop", "-id", window(), "WM_CLASS"], capture_output=True, text=True).stdout
        with open(desktop) as f:
            wanted = next(l.split("=", 1)[1].strip() for l in f if l.startswith("StartupWMClass="))
        if f'"{wanted}"' not in wm_class:
            fail(f"the window's class {wm_class.strip()} is not the menu entry's {wanted}")
        close_window(app, window())
        ok("the first run prepared the folder, ai.ini and db1.mdb, and opened the window")

        with open(os.path.join(folder, "ai.ini"), "w") as f:
            f.write(f"[Today]\nB1={pages.base}/p1\n[Search]\nA=\n")
        before = {name: open(os.path.join(folder, name), "rb").read() for name in ("ai.ini", "db1.mdb")}
        app = subprocess.Popen([launcher], cwd="/", env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        wait_for(lambda: window() is not None, "the window of the second run")
        wait_for(painted, "the window of the second run painted")
        click(*BUTTON[1])
        wait_for(lambda: pages.seen("p1"), "the bookmark's page, with the build tree's engine moved away")
        after = {name: open(os.path.join(folder, name), "rb").read() for name in ("ai.ini", "db1.mdb")}
        if after != before:
            fail("the second run changed the user's files")
        close_window(app, window())
        ok("the second run left the files as they were and opened the bookmark from the installed engine")
    finally:
        os.rename(built_module + ".away", built_module)
        stop(app)
        shutil.rmtree(root, ignore_errors=True)
    summary()


def sandboxed_scenario():
    """The installed program as an ordinary user, with the web engine's sandbox on (nothing turns it
    off): a page opens, and its renderer runs in user and PID namespaces of its own."""
    as_nobody = ["setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups"]
    if subprocess.run(as_nobody + ["unshare", "-U", "true"]).returncode != 0:
        print("SKIP: this kernel refuses unprivileged user namespaces; the sandbox cannot be shown here")
        return
    root, prefix = installed_prefix()
    os.chmod(root, 0o755)
    home = tempfile.mkdtemp(prefix="zolanik-nobody-")
    folder = os.path.join(home, ".local/share/zolanik")
    os.makedirs(folder)
    os.makedirs(os.path.join(home, "run"), mode=0o700)
    with open(os.path.join(folder, "ai.ini"), "w") as f:
        f.write(f"[Today]\nB1={pages.base}/p1\n[Search]\nA=\n")
    auth = os.path.join(home, "xauthority")
    cookie = subprocess.run(
        ["xauth", "-f", os.environ["XAUTHORITY"], "nextract", "-", os.environ["DISPLAY"]],
        capture_output=True,
        text=True,
    ).stdout
    subprocess.run(["xauth", "-f", auth, "nmerge", "-"], input=cookie, text=True, check=True)
    os.chmod(home, 0o755)
    subprocess.run(["chown", "-R", "nobody:nogroup", home], check=True)
    env = [
        "env",
        "-i",
        f"HOME={home}",
        f"DISPLAY={os.environ['DISPLAY']}",
        f"XAUTHORITY={auth}",
        f"XDG_RUNTIME_DIR={home}/run",
        "PATH=/usr/bin:/bin",
        "LANG=C.UTF-8",
    ]
    app = None
    try:
        app = subprocess.Popen(
            as_nobody + env + [os.path.join(prefix, "bin/zolanik-launcher")],
            stdout=subprocess.DEVNULL,
            stderr=subprocess.DEVNULL,
        )
        wait_for(lambda: window() is not None, "the window of the program run as nobody")
        wait_for(painted, "the window of the program run as nobody painted")
        click(*BUTTON[1])
        wait_for(lambda: pixel(*PAGE) == COLOURS["p1"], "the page, opened with the sandbox on")
        found = renderers(app.pid)
        if not found:
            fail("no renderer process")
        for kind in ("user", "pid"):
            mine = os.readlink(f"/proc/{app.pid}/ns/{kind}")
            theirs = {os.readlink(f"/proc/{r}/ns/{kind}") for r in found}
            if mine in theirs:
                fail(f"a renderer shares the program's {kind} namespace: not sandboxed")
        with open(f"/proc/{app.pid}/environ", "rb") as f:
            if b"QTWEBENGINE_DISABLE_SANDBOX" in f.read():
                fail("the sandbox was turned off")
        ok(f"run as nobody with the sandbox on, the page opened; {len(found)} renderer(s) in namespaces of their own")
        close_window(app, window())
    finally:
        stop(app)
        subprocess.run(["rm", "-rf", home, root])
    summary()


def pasted_megabytes_scenario():
    """A bookmark holding 50 MB, as a clumsy paste leaves it: the window comes up, a click on that
    bookmark brings the program's error box giving the address's length (read as a screen reader
    reads it), the window stays usable, and ai.ini keeps every byte."""
    work = prepare_folder()
    path = os.path.join(work, "ai.ini")
    with open(path, "rb") as f:
        settings = f.read()
    pasted = f"{pages.base}/p1".encode() + b"x" * 50_000_000
    settings = settings.replace(f"B1={pages.base}/p1\n".encode(), b"B1=" + pasted + b"\n")
    with open(path, "wb") as f:
        f.write(settings)
    app = None
    with AccessibilityBus():
        from atspitree import controls, program

        def refusal_read():
            root = program()
            texts = [name for _, name, _, _ in controls(root)] if root else []
            return next((text for text in texts if text and "слишком длинный" in text), None)

        try:
            app = launch(work)
            click(*BUTTON[1])
            box = wait_for(lambda: window(ERROR_BOX), "the program's error box")
            said = wait_for(refusal_read, "the error box's text, read as a screen reader reads it")
            if f"Адрес слишком длинный ({len(pasted)} знаков)" not in said:
                fail(f"the error box does not give the address's length: {said!r}")
            ok("a click on the 50 MB bookmark is refused in the error box, giving the address's length")
            xdotool("windowactivate", "--sync", box, "key", "--clearmodifiers", "Return")
            wait_for(lambda: window(ERROR_BOX) is None, "the error box to close")
            if any(request.startswith("/p1") for request in pages.requests):
                fail("the pasted address was requested")
            click(*BUTTON[2])
            wait_for(lambda: pixel(*PAGE) == COLOURS["p2"], "bookmark 2's page")
            ok("nothing was requested for it, and the window stays usable: bookmark 2 opened")
            xdotool("windowactivate", "--sync", window(), "key", "--clearmodifiers", "alt+F4")
            ended_cleanly(app, "alt+F4")
            with open(path, "rb") as f:
                if f.read() != settings:
                    fail("ai.ini changed")
            ok("closed with exit code 0, ai.ini kept byte for byte")
        finally:
            stop(app)
            shutil.rmtree(work, ignore_errors=True)  # 50 MB
    summary()


if __name__ == "__main__":
    {
        "sandboxed": sandboxed_scenario,
        "installed": installed_scenario,
        "package": lambda: installed_scenario(extracted_package),
        "main": main_scenario,
        "low-screen": low_screen_scenario,
        "session-end": session_end_scenario,
        "script-dialogs": script_dialogs_scenario,
        "address-box": address_box_scenario,
        "locked-store": locked_store_scenario,
        "logging-rules": logging_rules_scenario,
        "pasted-megabytes": pasted_megabytes_scenario,
    }[SCENARIO]()
