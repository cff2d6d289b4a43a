#!/usr/bin/python3
"""zolanik in a Wayland session: the real program under Weston, driven through AT-SPI, with what
the compositor itself says of its windows (its scene graph) and shows (its screenshots).

First under Weston's headless backend: the window is maximised, bookmarks 1, 2 and 1 each request
and paint their page, the editor opens, writes its key and closes, the program exits with 0.
Then under Weston's X11 backend on this display, which gives a seat: a click on the main window
while the editor is open leaves the editor above it. Placement is the compositor's: nothing here
assumes where a window is; it is read from the scene graph. Last under Sway, which draws the frames
of its windows: drawing in software, the program loads no GL driver.
Usage: native_wayland.py BUILD_DIR   (see run-session)
"""
import os
import signal
import subprocess
import sys

from atspitree import control, press, press_from_another_process, wait_for_accessibility_bus
from colourpages import PAGE_COLOURS, ColourPages
from compositors import Sway, Weston
from processes import gl_driver_loaded
from terminal import printed_nothing_meaningless
from waiting import fail, ok, summary, wait_for
from workfolder import bookmarks, working_folder

BUILD = None  # the build folder, from the command line: see main()
TITLE = "ЗОЛАНИК"
EDITOR = "Переопределение кнопки  № {}"
pages = ColourPages(PAGE_COLOURS)


def launch(compositor, work):
    env = dict(compositor.client_env(), QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", XDG_DATA_HOME=os.path.join(work, "data"))
    # The accessibility bus is found through the session bus, which the client's own runtime folder does not hold.
    return subprocess.Popen(
        [os.path.join(BUILD, "app/zolanik")],
        cwd=work,
        env=env,
        stdout=subprocess.DEVNULL,
        stderr=open(os.path.join(work, "stderr.log"), "ab"),
    )


def start_program(weston, work):
    app = launch(weston, work)
    wait_for(lambda: weston.window(TITLE), "the main window")
    wait_for(lambda: weston.window(TITLE) == weston.work_area(), f"the main window maximised to {weston.work_area()}")
    wait_for(
        lambda: control("Адрес"),
        "the window's controls on the accessibility bus",
    )
    return app


def prepare_folder():
    return working_folder(BUILD, bookmarks([f"{pages.base}/p1", f"{pages.base}/p2"]), "zolanik-wayland-")


def open_editor(number):
    press_from_another_process(f"Изменить адрес закладки {number}")


def end_program(app):
    """The session ends: the program closes its window and exits as on any desktop."""
    app.send_signal(signal.SIGTERM)
    try:
        code = app.wait(timeout=60)
    except subprocess.TimeoutExpired:
        fail("the program did not end after SIGTERM")
    if code != 0:
        fail(f"the program ended with {code}")


def headless():
    weston = Weston("headless")
    work = prepare_folder()
    app = start_program(weston, work)
    try:
        ok("under Weston (headless), the window came up maximised")
        for number, page in ((1, "p1"), (2, "p2"), (1, "p1")):
            asked = pages.count(page)
            press(control(f"Закладка {number}: 127.0.0.1"))
            wait_for(lambda: pages.count(page) > asked, f"bookmark {number}'s request")
            # The pane is most of the window: its page's colour covers a good third of the screen.
            wait_for(lambda: weston.colour_share(pages.colour(page)) > 0.3, f"bookmark {number}'s page on the screen")
        ok("bookmarks 1, 2 and 1 each requested and painted their page")

        open_editor(2)
        editor = EDITOR.format(2)
        wait_for(lambda: weston.window(editor), "the editor")
        if not weston.above(editor, TITLE):
            fail("the editor opened below the main window")
        field = wait_for(lambda: control("Адрес закладки 2"), "the editor's field")
        field.queryEditableText().setTextContents(f"{pages.base}/p3")
        press(control("OK", "push button"))
        wait_for(lambda: f"B2={pages.base}/p3" in open(os.path.join(work, "ai.ini")).read(), "the key written")
        wait_for(lambda: weston.window(editor) is None, "the editor to close")
        ok("the editor opened above the window, wrote its key and closed")
        end_program(app)
        ok("the program ended with exit code 0")
        printed_nothing_meaningless(work)
    finally:
        app.kill()
        weston.stop()


def with_seat():
    weston = Weston("x11")
    work = prepare_folder()
    app = start_program(weston, work)
    # Every message between Weston and the program, from before the editor opens.
    protocol = weston.protocol()
    try:
        wait_for(lambda: weston.scene() and protocol.lines, "Weston's protocol stream")
        open_editor(1)
        editor = EDITOR.format(1)
        wait_for(lambda: weston.window(editor), "the editor")
        main, shown = weston.window(TITLE), weston.window(editor)
        # A point of the main window the editor does not cover; the output sits at the display's origin.
        x = shown[0] - 20 if shown[0] - 20 > main[0] else shown[2] + 20
        y = (main[1] + main[3]) // 2
        # The pointer first, and the click once Weston has told the program where it is: Weston 16's
        # X11 backend ends on a click that comes before it has given the pointer to a window.
        before = len(protocol.lines)
        subprocess.run(["xdotool", "mousemove", str(x), str(y)], check=True)

        def had_pointer():
            # An event of the program's pointer: its entry, a motion, or (Weston 10) the frame ending one.
            return any(" ev wl_pointer@" in line for line in protocol.lines[before:])

        wait_for(had_pointer, "Weston telling the program where the pointer is")
        # Weston has the click once it has sent the program the button's release, or, where it keeps
        # a click on a window with a dialog open from that window (Weston 14), once its shell has
        # pinged the program on the click: every read of the stacking after that comes after it.
        before = len(protocol.lines)
        subprocess.run(["xdotool", "click", "1"], check=True)

        def had_click():
            said = protocol.lines[before:]
            released = any(".button(" in line and line.rstrip().endswith(", 0)") for line in said)
            return released or any("xdg_wm_base@" in line and ".ping(" in line for line in said)

        if not wait_for(had_click, "Weston having the click", fail_after=False):
            shell = [line for line in protocol.lines if "xdg" in line or "pointer" in line]
            fail("Weston never had the click; what it said of windows and input:\n" + "".join(shell[-60:]))
        protocol.terminate()
        for _ in range(5):
            if not weston.above(editor, TITLE) or weston.window(editor) is None:
                fail("a click on the main window raised it over the editor")
        ok("under Weston with a seat, a click on the main window leaves the editor above it")
        press(control("OK", "push button"))
        wait_for(lambda: weston.window(editor) is None, "the editor to close")
        end_program(app)
    finally:
        protocol.terminate()
        app.kill()
        weston.stop()


def frames_by_the_compositor():
    """Where the compositor draws window frames, software drawing needs no GL driver: none is loaded."""
    sway = Sway()
    work = prepare_folder()
    app = launch(sway, work)
    try:
        wait_for(lambda: sway.window(TITLE), "the main window under Sway")
        # Sway maps the window first and frames it once the window has asked for a frame.
        wait_for(
            lambda: sway.window(TITLE)["border"] == "normal" and sway.window(TITLE)["title_bar"] > 0,
            "Sway's frame with a title bar around the window",
        )
        wait_for(
            lambda: control("Адрес"),
            "the window's controls on the accessibility bus",
        )
        asked = pages.count("p1")
        press(control("Закладка 1: 127.0.0.1"))
        wait_for(lambda: pages.count("p1") > asked, "bookmark 1's request")
        if gl_driver_loaded(app.pid):
            fail("drawing in software under Sway, yet the GL driver is loaded")
        ok("under Sway, which draws the window's frame, software drawing loads no GL driver")
        end_program(app)
    finally:
        app.kill()
        sway.stop()


def main():
    global BUILD
    BUILD = os.path.abspath(sys.argv[1])
    wait_for_accessibility_bus()
    try:
        headless()
        with_seat()
        frames_by_the_compositor()
    finally:
        pages.shutdown()
    summary()


if __name__ == "__main__":
    main()
