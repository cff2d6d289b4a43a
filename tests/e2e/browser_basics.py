#!/usr/bin/env python3
"""What every browser does, tried in zolanik's panes as a person would: a site's log-in, a page that
keeps navigating itself, a page whose process dies, the browser keys, a page's print and full-screen
buttons, and the file and colour choosers pages open, all in Russian.
Usage: browser_basics.py BUILD_DIR (inside run-e2e's display and window manager)"""
import base64
import os
import signal
import subprocess
import time

import program
from colourpages import PAGE_COLOURS, ColourPages
from desk import BUTTON, GO, LAYOUT, PAGE, ended_cleanly
from pageserver import PageHandler, serve
from processes import renderers
from program import click, close_with_keys, launch, pixel, prepare_folder, stop, type_into_box, window
from waiting import fail, holds_for, ok, summary, wait_for
from xwindow import keystrokes, press_keys, xdotool

FILL = "position:fixed;left:0;top:0;width:100%;height:100%;border:0;margin:0;opacity:0"
COLOURS = {
    **PAGE_COLOURS,
    "secret": "118811",
    "busy": "777700",
    "zoom": "ffffff",
    "a": "aa0000",
    "b": "0000aa",
    "find": "ffffff",
    "print": "dd7700",
    "printloop": "aa7700",
    "full": "0077dd",
    "file": "336633",
    "colour": "663366",
}
HTML = {
    "zoom": "<div style='position:fixed;left:0;top:0;width:100px;height:300px;background:#cc0000'></div>",
    "a": f"<a href='/b' style='{FILL};opacity:1;display:block'></a>",
    "find": "<p style='font:bold 60px sans-serif;margin:150px 0 0 200px'>ёлка ёлка</p>",
    "print": f"<button onclick='window.print()' style='{FILL}'></button>",
    # A page that asks to print again after every answer, as a trap would.
    "printloop": "<script>function again(){window.print();setTimeout(again,300)}again()</script>",
    "full": f"<button onclick='document.documentElement.requestFullscreen()' style='{FILL}'></button>",
    "file": f"<input type=file style='{FILL}'>",
    "colour": f"<input type=color style='{FILL}'>",
}
SCRIPTS = {"busy": "setTimeout(function(){location.replace('/busy?'+Date.now())},50)"}
pages = program.serve(ColourPages(COLOURS, html=HTML, scripts=SCRIPTS, logins={"secret": "ann:тайна1", "p2": "bob:x"}))


def open_typed(path):
    type_into_box(f"{pages.base}/{path}")
    click(*GO)


def dialog_titled(prefix):
    """The id of a shown window whose title begins with prefix."""
    found = xdotool("search", "--onlyvisible", "--name", f"^{prefix}").splitlines()
    return found[0] if found else None


def marked(x, y, width, height):
    """Whether the engine marks a match (yellow, or orange for the current one) in the area."""
    shot = subprocess.run(["import", "-window", window(), "png:-"], capture_output=True).stdout
    area = (
        subprocess.run(
            ["convert", "png:-", "-crop", f"{width}x{height}+{x}+{y}", "txt:-"], input=shot, capture_output=True
        )
        .stdout.decode()
        .lower()
    )
    return "#ffff00" in area or "#ff9632" in area


def titles():
    ids = xdotool("search", "--onlyvisible", "--name", ".").splitlines()
    return {i: xdotool("getwindowname", i) for i in ids}


def keys(*names):
    press_keys(*names)


def log_in(app):
    click(*BUTTON[1])
    dialog = wait_for(lambda: dialog_titled("Вход на сайт"), "the log-in dialog")
    xdotool("windowactivate", "--sync", dialog)
    xdotool("type", "--delay", "10", "ann")
    keys("Tab")
    # Letters missing from the keyboard map are pasted: xdotool would remap keys and lose some.
    subprocess.run(["xclip", "-selection", "clipboard"], input="тайна1".encode(), check=True)
    keys("ctrl+v", "Return")
    wait_for(lambda: pixel(*PAGE) == COLOURS["secret"], "the page behind the log-in")
    if pages.count("secret") > 3:
        fail(f"the page was asked for {pages.count('secret')} times")
    ok(f"a Basic log-in asked in Russian; the page opened after {pages.count('secret')} requests")
    # Cancelled: the server's own refusal is shown, after one question.
    click(*BUTTON[2])
    dialog = wait_for(lambda: dialog_titled("Вход на сайт"), "the log-in dialog for bookmark 2")
    xdotool("windowactivate", "--sync", dialog)
    keys("Escape")
    wait_for(lambda: pixel(*PAGE) == ColourPages.REFUSED, "the server's refusal page")
    if dialog_titled("Вход на сайт"):
        fail("the log-in dialog came back after Cancel")
    ok("Cancel showed the server's refusal page")


def guard_trace(work):
    """What the pane guard decided lately, for a failure to be read."""
    with open(os.path.join(work, "stderr.log"), errors="replace") as f:
        return "".join([line for line in f if line.startswith("zolanik.paneguard")][-80:])


def user_wins_over_a_busy_page(work):
    for attempt in range(6):
        open_typed("busy")
        wait_for(lambda: pixel(*PAGE) == COLOURS["busy"], "the busy page")
        open_typed("typed")
        if not wait_for(lambda: pixel(*PAGE) == COLOURS["typed"], "the typed page over the busy one", fail_after=False):
            fail(
                f"try {attempt + 1}: the typed page never showed over the busy one; the guard's trace:\n"
                + guard_trace(work)
            )
        shown = len(pages.requests)
        # What must not happen is watched for a while: the busy page navigated every 50 ms.
        deadline = time.time() + 1.5
        while time.time() < deadline:
            if any(r.startswith("/busy") for r in pages.requests[shown:]) or pixel(*PAGE) != COLOURS["typed"]:
                fail(f"try {attempt + 1}: the page being left navigated the pane back")
            time.sleep(0.1)
    ok("6 of 6 times GO! won over a page that navigates itself every 50 ms")


def dead_page_says_so(app):
    click(*BUTTON[3])
    wait_for(lambda: pixel(*PAGE) == COLOURS["p3"], "bookmark 3's page")
    for renderer in renderers(app.pid):
        os.kill(renderer, signal.SIGKILL)
    started = time.time()
    wait_for(lambda: pixel(*PAGE) == "ffffff", "the page saying the page stopped working")
    ok(f"the killed page's pane said so after {time.time() - started:.2f} s")
    click(*BUTTON[3])
    wait_for(lambda: pixel(*PAGE) == COLOURS["p3"], "bookmark 3's page loaded again")
    ok("the bookmark's button loaded the page again")


def browser_keys():
    open_typed("zoom")
    wait_for(lambda: pixel(*PAGE) == "ffffff", "the zoom page")
    click(*PAGE)
    spot = LAYOUT.pane(150, 85)  # right of the 100 px box at 100 %
    if pixel(*spot) != "ffffff":
        fail("the zoom page is not at 100 %")
    keys(*["ctrl+plus"] * 5)
    wait_for(lambda: pixel(*spot) == "cc0000", "the box to grow with Ctrl+plus")
    keys("ctrl+0")
    wait_for(lambda: pixel(*spot) == "ffffff", "Ctrl+0 to bring the box back")
    keys("ctrl+minus")
    wait_for(lambda: pixel(*LAYOUT.pane(95, 85)) == "ffffff", "Ctrl+minus to shrink the box")
    keys("ctrl+0")
    ok("Ctrl+plus, Ctrl+minus and Ctrl+0 zoomed the page")
    loads = pages.count("zoom")
    keys("F5")
    wait_for(lambda: pages.count("zoom") == loads + 1, "F5 to reload")
    keys("ctrl+r")
    wait_for(lambda: pages.count("zoom") == loads + 2, "Ctrl+R to reload")
    ok("F5 and Ctrl+R reloaded the page")
    open_typed("a")
    wait_for(lambda: pixel(*PAGE) == COLOURS["a"], "page a")
    click(*PAGE)
    wait_for(lambda: pixel(*PAGE) == COLOURS["b"], "page b, through a link")
    keys("alt+Left")
    wait_for(lambda: pixel(*PAGE) == COLOURS["a"], "Alt+Left back to page a")
    keys("alt+Right")
    wait_for(lambda: pixel(*PAGE) == COLOURS["b"], "Alt+Right forward to page b")
    ok("Alt+Left and Alt+Right went back and forward in the pane")
    open_typed("find")
    blank = LAYOUT.pane(685, 385)
    wait_for(lambda: pages.seen("find") and pixel(*blank) == "ffffff", "the find page")
    click(*blank)
    words = (*LAYOUT.pane(200, 150), 400, 160)  # where the two words are
    if marked(*words):
        fail("a word is marked before anything was looked for")
    keys("ctrl+f")
    subprocess.run(["xclip", "-selection", "clipboard"], input="ёлка".encode(), check=True)
    keys("ctrl+v", "Return")
    wait_for(lambda: marked(*words), "the matches to be marked")
    keys("Escape")
    wait_for(lambda: not marked(*words), "Escape to close the find bar and clear the marks")
    ok("Ctrl+F found the word on the page; Escape closed the bar")


def print_dialog():
    open_typed("print")
    wait_for(lambda: pixel(*PAGE) == COLOURS["print"], "the print page")
    click(*PAGE)
    dialog = wait_for(lambda: dialog_titled("Печать"), "the print dialog")
    xdotool("windowactivate", "--sync", dialog)
    keys("Escape")
    wait_for(lambda: not dialog_titled("Печать"), "the print dialog to close")
    ok("window.print() opened the print dialog, in Russian")


def print_trap(app):
    """A page printing after every answer: the window's buttons still act while its dialog is open,
    and once cancelled the page asks no more."""
    open_typed("printloop")
    dialog = wait_for(lambda: dialog_titled("Печать"), "the looping page's print dialog")
    click(*BUTTON[3])
    wait_for(lambda: pixel(*PAGE) == COLOURS["p3"], "bookmark 3 over the print dialog")
    wait_for(lambda: not dialog_titled("Печать"), "the print dialog to go with its pane")
    ok("a bookmark acted while a page's print dialog was open; the dialog went with its pane")
    open_typed("printloop")
    dialog = wait_for(lambda: dialog_titled("Печать"), "the print dialog when the page is opened again")
    xdotool("windowactivate", "--sync", dialog)
    keys("Escape")
    holds_for(lambda: not dialog_titled("Печать"), 3, "the page's print dialog staying away after Cancel")
    if app.poll() is not None:
        fail("the program ended")
    ok("after Cancel the page asked to print no more")


def full_screen_window(main):
    """The id of a window other than main that fills the screen."""
    for i in titles():
        state = subprocess.run(["xprop", "-id", i, "_NET_WM_STATE"], capture_output=True, text=True).stdout
        if i != main and "FULLSCREEN" in state:
            return i
    return None


def enter_full_screen():
    open_typed("full")
    wait_for(lambda: pixel(*PAGE) == COLOURS["full"], "the full-screen page")
    main = window()
    click(*PAGE)
    return main, wait_for(lambda: full_screen_window(main), "a window filling the screen")


def full_screen_closed_by_window_manager(app):
    """Alt+F4 on the full-screen window is like Escape: the page goes back to its pane, and the
    program goes on."""
    main, shown = enter_full_screen()
    xdotool("windowactivate", "--sync", shown, "key", "--clearmodifiers", *keystrokes("alt+F4"))
    wait_for(lambda: full_screen_window(main) is None, "Alt+F4 to leave full screen")
    wait_for(lambda: pixel(*PAGE) == COLOURS["full"], "the page back in its pane")
    click(*BUTTON[4])
    wait_for(lambda: pixel(*PAGE) == COLOURS["p4"], "bookmark 4 after full screen")
    go_still_opens(app)
    ok("Alt+F4 left full screen; bookmarks and GO! acted afterwards")


def go_still_opens(app):
    """After full screen, "GO!" opens its page and the program still runs."""
    open_typed("typed")
    wait_for(lambda: pixel(*PAGE) == COLOURS["typed"], "a typed page after full screen")
    if app.poll() is not None:
        fail(f"the program ended with {app.returncode}")


def bookmark_while_full_screen(app):
    """Back in the main window (as Alt+Tab brings it) while a page is full screen, a bookmark
    collapses that page's pane: full screen ends with it, and the bookmark opens."""
    main, shown = enter_full_screen()
    xdotool("windowactivate", "--sync", main)
    wait_for(lambda: xdotool("getactivewindow") == main, "the main window in front")
    # Both windows bear the program's name: the click names the main window.
    xdotool("mousemove", "--window", main, str(BUTTON[5][0]), str(BUTTON[5][1]), "click", "1")
    wait_for(lambda: full_screen_window(main) is None, "full screen to end with its pane")
    wait_for(lambda: pixel(*PAGE) == COLOURS["p5"], "bookmark 5 while the page was full screen")
    go_still_opens(app)
    ok("a bookmark clicked while a page was full screen ended full screen and opened")


def session_ends_while_full_screen(work):
    """SIGTERM with a page full screen ends the program as a close does."""
    app = launch(work)
    try:
        enter_full_screen()
        app.terminate()
        ended_cleanly(app, "SIGTERM while full screen")
    finally:
        if app.poll() is None:
            app.kill()
    ok("SIGTERM ended the program while a page was full screen, exit code 0")


def full_screen(app):
    main, _ = enter_full_screen()
    screen = subprocess.run(["import", "-window", "root", "png:-"], capture_output=True).stdout
    corner = (
        subprocess.run(
            ["convert", "png:-", "-format", "%[hex:p{1270,790}]", "info:"], input=screen, capture_output=True
        )
        .stdout.decode()
        .strip()
        .lower()[:6]
    )
    if corner != COLOURS["full"]:
        fail(f"the screen's corner shows {corner}, not the page")
    keys("Escape")
    wait_for(lambda: full_screen_window(main) is None, "Escape to leave full screen")
    wait_for(lambda: pixel(*PAGE) == COLOURS["full"], "the page back in its pane")
    if not program.maximised():
        fail("the main window is no longer maximised after full screen")
    ok("the page's full-screen button filled the screen; Escape brought the window back as it was")


def russian_choosers():
    for page, what in (("file", "file chooser"), ("colour", "colour chooser")):
        open_typed(page)
        wait_for(lambda: pixel(*PAGE) == COLOURS[page], f"the {page} page")
        before = set(titles())
        click(*PAGE)
        new = wait_for(lambda: [n for i, n in titles().items() if i not in before and n], f"the {what}")
        name = new[0]
        if not any("а" <= c.lower() <= "я" for c in name):
            fail(f"the {what} is titled {name!r}, not in Russian")
        keys("Escape")
        wait_for(lambda: not [i for i in titles() if i not in before], f"the {what} to close")
        ok(f"the {what} is titled {name!r}")


class SlowPage:
    """A page that shows one colour at once and, its last part sent two seconds later, another: it is
    still loading until then."""

    FIRST, LAST = "aa5500", "0055aa"

    def __init__(self):
        owner = self

        class Handler(PageHandler):
            def do_GET(self):
                self.send_response(200)
                self.send_header("Content-Type", "text/html")
                self.send_header("Connection", "close")
                self.end_headers()
                self.wfile.write(
                    f"<html><body style='margin:0;background:#{owner.FIRST};height:100vh'>slow".encode() + b" " * 4096
                )
                self.wfile.flush()
                time.sleep(2)
                try:
                    self.wfile.write(
                        f"<script>document.body.style.background='#{owner.LAST}'</script>" "</body></html>".encode()
                    )
                except OSError:
                    pass  # the engine stopped listening

        self.server = serve(Handler)
        self.url = f"127.0.0.1:{self.server.server_port}/slow"


def escape_stops_a_load():
    slow = SlowPage()
    for press_escape in (False, True):
        type_into_box(slow.url)
        click(*GO)
        wait_for(lambda: pixel(*PAGE) == SlowPage.FIRST, "the slow page's first part")
        if press_escape:
            keys("Escape")
            # Watched past the moment its last part would have come: what must not happen.
            deadline = time.time() + 4
            while time.time() < deadline:
                if pixel(*PAGE) != SlowPage.FIRST:
                    fail("Escape did not stop the page loading")
                time.sleep(0.2)
        else:
            wait_for(lambda: pixel(*PAGE) == SlowPage.LAST, "the slow page's last part, unstopped")
    slow.server.shutdown()
    ok("Escape stopped a page while it was loading (left alone, it finished)")


class LoginProxy:
    """A proxy on 127.0.0.1 that asks for a log-in (407) and then serves every page itself, in one
    colour: the engine is pointed at it with its own --proxy-server switch."""

    COLOUR = "55aa99"

    def __init__(self, login):
        wanted = "Basic " + base64.b64encode(login.encode()).decode()
        owner = self
        self.asked = 0

        class Handler(PageHandler):
            def do_GET(self):
                if self.headers.get("Proxy-Authorization") != wanted:
                    owner.asked += 1
                    self.send_page("", 407, {"Proxy-Authenticate": 'Basic realm="proxy"'})
                    return
                body = f"<html><body style='margin:0;background:#{owner.COLOUR};height:100vh'>x</body></html>"
                self.send_page(body, content_type="text/html")

        self.server = serve(Handler)


def proxy_log_in():
    """A second run of the program, its engine behind a proxy that asks for a log-in."""
    proxy = LoginProxy("carl:pw")
    work = prepare_folder()
    os.environ["QTWEBENGINE_CHROMIUM_FLAGS"] = (
        os.environ.get("QTWEBENGINE_CHROMIUM_FLAGS", "") + f" --proxy-server=127.0.0.1:{proxy.server.server_port}"
        " --proxy-bypass-list=<-loopback>"
    )
    app = None
    try:
        app = launch(work)
        click(*BUTTON[4])
        dialog = wait_for(lambda: dialog_titled("Вход на прокси-сервер"), "the proxy's log-in dialog")
        xdotool("windowactivate", "--sync", dialog)
        xdotool("type", "--delay", "10", "carl")
        keys("Tab")
        xdotool("type", "--delay", "10", "pw")
        keys("Return")
        wait_for(lambda: pixel(*PAGE) == LoginProxy.COLOUR, "the page through the proxy")
        ok("a proxy's log-in (407) asked in Russian; the page came through it")
        close_with_keys(app)
    finally:
        if app is not None and app.poll() is None:
            app.kill()
        proxy.server.shutdown()


def main():
    program.use_command_line()
    # The pane guard's decisions go to the program's log, read back when the busy page wins.
    os.environ["QT_LOGGING_RULES"] = "zolanik.paneguard.debug=true"
    os.environ["QT_MESSAGE_PATTERN"] = "%{category}: %{message}"
    work = prepare_folder()
    with open(os.path.join(work, "ai.ini"), "w") as f:
        f.write(
            f"[Today]\nB1={pages.base}/secret\nB2={pages.base}/p2\nB3={pages.base}/p3\n"
            f"B4={pages.base}/p4\nB5={pages.base}/p5\n[Search]\nA={pages.base}/search\n"
        )
    app = None
    try:
        app = launch(work)
        log_in(app)
        user_wins_over_a_busy_page(work)
        dead_page_says_so(app)
        browser_keys()
        escape_stops_a_load()
        print_dialog()
        print_trap(app)
        full_screen(app)
        full_screen_closed_by_window_manager(app)
        bookmark_while_full_screen(app)
        russian_choosers()
        close_with_keys(app)
        ok("the program ended with exit code 0")
        session_ends_while_full_screen(work)
        proxy_log_in()
    finally:
        stop(app)
    summary()


if __name__ == "__main__":
    main()
