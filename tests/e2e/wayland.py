#!/usr/bin/python3
"""zolanik in a Wayland session: the real program under Weston, driven through AT-SPI, with what
the compositor itself says of its windows (its scene graph) and shows (its screenshots).

First under Weston's headless backend: the window is maximised, bookmarks 1, 2 and 1 each request
and paint their page, the editor opens, writes its key and closes, the program exits with 0.
Then under Weston's X11 backend on this display, which gives a seat: a click on the main window
while the editor is open leaves the editor above it. Placement is the compositor's: nothing here
assumes where a window is; it is read from the scene graph.
Usage: wayland.py BUILD_DIR   (see run-wayland)
"""
import os
import re
import signal
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from atspitree import controls, press, press_from_another_process, program  # noqa: E402
from colourpages import ColourPages  # noqa: E402
from waiting import fail, wait_for  # noqa: E402

BUILD = os.path.abspath(sys.argv[1])
TITLE = "ЗОЛАНИК"
EDITOR = "Переопределение кнопки  № {}"
WIDTH, HEIGHT = 1280, 800
pages = ColourPages({"p1": "ff8800", "p2": "0088ff", "p3": "22aa44"})


class Weston:
    """A Weston of our own: its own runtime folder and socket, its debugging interfaces on."""

    def __init__(self, backend):
        self.runtime = tempfile.mkdtemp(prefix="zolanik-weston-")
        self.socket = "zolanik-wayland"
        self.env = dict(os.environ, XDG_RUNTIME_DIR=self.runtime, WAYLAND_DISPLAY=self.socket)
        self.log = open(os.path.join(self.runtime, "weston.log"), "w")
        self.process = subprocess.Popen(
            ["weston", f"--backend={backend}-backend.so", "--use-pixman", "--shell=desktop-shell.so",
             "--idle-time=0", f"--socket={self.socket}", f"--width={WIDTH}", f"--height={HEIGHT}", "--debug"],
            env=self.env, stdout=self.log, stderr=subprocess.STDOUT)
        wait_for(lambda: self.panel() is not None, f"Weston ({backend}) and its panel")

    def scene(self):
        """The compositor's views, topmost first: (description, (x1, y1, x2, y2))."""
        out = subprocess.run(["weston-debug", "scene-graph"], env=self.env, capture_output=True,
                             text=True, timeout=30).stdout
        views = re.findall(r"View \d+ \((.*)\):\n\s*position: \((-?\d+), (-?\d+)\) -> \((-?\d+), (-?\d+)\)", out)
        return [(description, tuple(int(v) for v in rest)) for description, *rest in views]

    def window(self, title):
        """The place of the top-level window with this title, or None."""
        return next((place for description, place in self.scene() if f"top-level window '{title}'" in description),
                    None)

    def above(self, upper, lower):
        order = [description for description, _ in self.scene()]
        find = [next((i for i, d in enumerate(order) if f"top-level window '{t}'" in d), None) for t in (upper, lower)]
        return None not in find and find[0] < find[1]

    def panel(self):
        return next((place for description, place in self.scene() if description.endswith("panel")
                     or "panel for output" in description), None) if self.process.poll() is None else None

    def colour_share(self, colour):
        """The share of the output's pixels that have this colour, from the compositor's screenshot."""
        shots = tempfile.mkdtemp(dir=self.runtime)
        subprocess.run(["weston-screenshooter"], env=self.env, cwd=shots, capture_output=True, timeout=30)
        names = os.listdir(shots)
        if not names:
            return 0.0
        histogram = subprocess.run(["convert", os.path.join(shots, names[0]), "-alpha", "off", "-format", "%c",
                                    "histogram:info:-"], capture_output=True, text=True).stdout
        counts = {m.group(2).lower(): int(m.group(1)) for m in re.finditer(r"(\d+):.*#([0-9A-Fa-f]{6})", histogram)}
        return counts.get(colour, 0) / (WIDTH * HEIGHT)

    def stop(self):
        self.process.terminate()
        self.process.wait(timeout=30)


def start_program(weston, work):
    env = dict(weston.env, QT_QPA_PLATFORM="wayland", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1",
               XDG_DATA_HOME=os.path.join(work, "data"))
    env.pop("DISPLAY", None)
    app = subprocess.Popen([os.path.join(BUILD, "app/zolanik")], cwd=work, env=env, stdout=subprocess.DEVNULL,
                           stderr=open(os.path.join(work, "stderr.log"), "ab"))
    wait_for(lambda: weston.window(TITLE), "the main window")
    panel = weston.panel()
    work_area = (0, panel[3], WIDTH, HEIGHT)
    wait_for(lambda: weston.window(TITLE) == work_area, f"the main window maximised to {work_area}")
    wait_for(lambda: program() and any(n == "Адрес" for _, n, _, _ in controls(program())),
             "the window's controls on the accessibility bus")
    return app


def prepare_folder():
    work = tempfile.mkdtemp(prefix="zolanik-wayland-")
    with open(os.path.join(work, "ai.ini"), "w") as f:
        f.write(f"[Today]\nB1={pages.base}/p1\nB2={pages.base}/p2\n[Search]\nA=\n")
    subprocess.run([os.path.join(BUILD, "tools/zolanik-createdb"), os.path.join(work, "db1.mdb")], check=True)
    return work


def control(name):
    return next(node for _, n, _, node in controls(program()) if n == name)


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
        print("ok: under Weston (headless), the window came up maximised")
        for number, page in ((1, "p1"), (2, "p2"), (1, "p1")):
            asked = pages.count(page)
            press(control(f"Закладка {number}: 127.0.0.1"))
            wait_for(lambda: pages.count(page) > asked, f"bookmark {number}'s request")
            # The pane is most of the window: its page's colour covers a good third of the screen.
            wait_for(lambda: weston.colour_share(pages.colour(page)) > 0.3, f"bookmark {number}'s page on the screen")
        print("ok: bookmarks 1, 2 and 1 each requested and painted their page")

        open_editor(2)
        editor = EDITOR.format(2)
        wait_for(lambda: weston.window(editor), "the editor")
        if not weston.above(editor, TITLE):
            fail("the editor opened below the main window")
        field = wait_for(lambda: next((node for _, n, _, node in controls(program()) if n == "Адрес закладки 2"),
                                      None), "the editor's field")
        field.queryEditableText().setTextContents(f"{pages.base}/p3")
        press(next(node for role, n, _, node in controls(program()) if role == "push button" and n == "OK"))
        wait_for(lambda: f"B2={pages.base}/p3" in open(os.path.join(work, "ai.ini")).read(), "the key written")
        wait_for(lambda: weston.window(editor) is None, "the editor to close")
        print("ok: the editor opened above the window, wrote its key and closed")
        end_program(app)
        print("ok: the program ended with exit code 0")
        with open(os.path.join(work, "stderr.log")) as f:
            said = f.read()
        if "qt.qpa.wayland" in said or "No suitable graphics backend found" in said or "\n\n" in said:
            fail(f"the program printed notices that mean nothing to a user: {said!r}")
        print("ok: nothing meaningless printed on the terminal")
    finally:
        app.kill()
        weston.stop()


def with_seat():
    weston = Weston("x11")
    work = prepare_folder()
    app = start_program(weston, work)
    try:
        open_editor(1)
        editor = EDITOR.format(1)
        wait_for(lambda: weston.window(editor), "the editor")
        main, shown = weston.window(TITLE), weston.window(editor)
        # A point of the main window the editor does not cover; the output sits at the display's origin.
        x = shown[0] - 20 if shown[0] - 20 > main[0] else shown[2] + 20
        y = (main[1] + main[3]) // 2
        subprocess.run(["xdotool", "mousemove", str(x), str(y), "click", "1"], check=True)
        # Weston has the click once its cursor stands where it was made; each read below is a round
        # trip to it after that.
        wait_for(lambda: any("cursor" in d and abs(p[0] - x) < 32 and abs(p[1] - y) < 32 for d, p in weston.scene()),
                 "the compositor's cursor at the click")
        for _ in range(5):
            if not weston.above(editor, TITLE) or weston.window(editor) is None:
                fail("a click on the main window raised it over the editor")
        print("ok: under Weston with a seat, a click on the main window leaves the editor above it")
        press(next(node for role, n, _, node in controls(program()) if role == "push button" and n == "OK"))
        wait_for(lambda: weston.window(editor) is None, "the editor to close")
        end_program(app)
    finally:
        app.kill()
        weston.stop()


def main():
    wait_for(lambda: subprocess.run(["dbus-send", "--session", "--print-reply", "--dest=org.a11y.Bus",
                                     "/org/a11y/bus", "org.a11y.Bus.GetAddress"], capture_output=True).returncode == 0,
             "the accessibility bus")
    try:
        headless()
        with_seat()
    finally:
        pages.shutdown()


if __name__ == "__main__":
    main()
