"""Drives zolanik and Falkon on an X display for the benchmarks, timing from an input to a page's
colour painted. What a run measures is the driver's (compare.py, network.py); the sites a program
opens come from an object that names each page's address and colours (ColourPages or its like)."""

import os
import subprocess
import sys
import time

from processes import pss_mib, tree
from samples import once_more
from waiting import wait_for
from xwindow import XWindow, geometry, xdotool

# The pages the programs open, by name, two colours each: the second answers the page's next
# request, so that a page loaded anew is told from the one shown.
COLOURS = {
    "p1": ("e04010", "f0a020"),
    "p2": ("1060e0", "60a0f0"),
    "p3": ("10a040", "60d080"),
    "p4": ("a010a0", "d060d0"),
    "p5": ("808000", "c0c040"),
    "search": ("404040", "707070"),
    "typed": ("00a0a0", "40d0d0"),
    "start": ("202080", "5050b0"),
}


class Watch:
    """An xprobe watch, started before what it waits for, so that the time an input command takes to
    exit (xdotool's click sleeps 100 ms after the release) is never counted as the program's."""

    def __init__(self, xprobe, *args):
        self.process = subprocess.Popen([xprobe, *map(str, args)], stdout=subprocess.PIPE, text=True)
        self.process.stdout.readline()  # "watching"

    def seen(self):
        """When it appeared (CLOCK_MONOTONIC ns), or None on time-out."""
        out = self.process.communicate()[0]
        return int(out) if out.strip() else None


def window_geometry(pid):
    """The newest visible window of the process, and its client area's root position and size."""
    window = XWindow(pid=pid).find()
    return (window, *geometry(window)) if window else None


def elapsed_ms(asked, painted):
    return (painted - asked) / 1e6 if painted else float("nan")


def retried(result, key, measure):
    """A timed measurement, taken once more if it fails (NaN), the failure noted in
    result["failures"] for the report."""
    return once_more(measure, lambda: result.setdefault("failures", []).append(key))


# Each program's settings, data and cache in the run's own folder, never the user's.
def program_environment(work):
    env = dict(
        os.environ,
        XDG_CONFIG_HOME=os.path.join(work, "config"),
        XDG_DATA_HOME=os.path.join(work, "data"),
        XDG_CACHE_HOME=os.path.join(work, "cache"),
    )
    if os.geteuid() == 0:
        env["QTWEBENGINE_DISABLE_SANDBOX"] = "1"
    return env


class Program:
    def __init__(self, name, build, work, env, sites):
        self.name, self.build, self.work, self.env, self.sites = name, build, work, env, sites
        self.xprobe = os.path.join(build, "bench/xprobe")
        self.process = None

    def watch_pixel(self, x, y, colour, timeout_ms=30000):
        return Watch(self.xprobe, "pixel", x, y, colour, timeout_ms)

    def launch(self):
        """Starts the program; returns the time from start to its window shown, in ms. A start that
        shows no window within a minute (Chromium's, now and then, on a loaded machine) is said and
        tried once more."""
        for _ in range(2):
            begin = time.monotonic_ns()
            self.start()
            shown = Watch(self.xprobe, "window", self.process.pid, 60000).seen()
            if shown is not None:
                self.shown = shown
                return (shown - begin) / 1e6
            print(f"{self.name} showed no window within 60 s; started again", file=sys.stderr, flush=True)
            self.stop()
        raise RuntimeError(f"{self.name}: no window")

    def wait_after_shown(self, seconds):
        time.sleep(max(0.0, seconds - (time.monotonic_ns() - self.shown) / 1e9))

    def measure_idle(self):
        result = {"start": self.launch()}
        time.sleep(5)
        result["pss_start"] = pss_mib(self.process.pid)
        self.stop()
        return result

    def stop(self):
        if self.process and self.process.poll() is None:
            for member in reversed(tree(self.process.pid)):
                try:
                    os.kill(member, 9)
                except OSError:
                    pass
            self.process.wait()
        time.sleep(0.5)

    def timed(self, page, point, act):
        """Runs act() (an input) and times it until the page's next colour is painted at point, a
        position in the window."""
        _, x, y, _, _ = window_geometry(self.process.pid)
        watch = self.watch_pixel(x + point[0], y + point[1], self.sites.colour(page, self.sites.count(page)))
        asked = time.monotonic_ns()
        act()
        return elapsed_ms(asked, watch.seen())


class Zolanik(Program):
    """zolanik with the sites' p1..p5 as its bookmarks and their search page."""

    def __init__(self, name, build, work, env, sites, layout):
        super().__init__(name, build, work, env, sites)
        self.layout = layout

    def start(self):
        from workfolder import bookmarks, working_folder

        folder = working_folder(
            self.build,
            bookmarks([self.sites.url(f"p{n}") for n in range(1, 6)], self.sites.url("search")),
            parent=self.work,
        )
        self.process = subprocess.Popen(
            [os.path.join(self.build, "app/zolanik")],
            cwd=folder,
            env=self.env,
            stdout=subprocess.DEVNULL,
            stderr=subprocess.DEVNULL,
        )

    def desk(self):
        return XWindow(pid=self.process.pid)

    def point_at(self, control):
        self.desk().point_at(*self.layout.centre(control))

    def click_timed(self, control, page, rest=0.0, before_click=None):
        """Puts the pointer on the control, waits `rest` seconds, then clicks; times from the click
        to the page's next colour painted in the pane. The timed input is one command with one
        press, as Falkon's is one Enter. before_click() runs just before, untimed."""
        self.point_at(control)
        time.sleep(rest)
        if before_click:
            before_click()
        return self.timed(page, self.layout.centre("Browser11"), lambda: xdotool("click", "1"))

    def click_bookmark(self, number, rest=0.0, before_click=None):
        return self.click_timed(f"Button{number}", f"p{number}", rest, before_click)

    def type_address(self, page):
        """Types the page's address into the address box, untimed."""
        desk = self.desk()
        desk.click(*self.layout.centre("ComboBox1"))
        desk.keys("ctrl+a")
        desk.type(self.sites.url(page), delay_ms=2)


class StartedOnPage(Program):
    """A browser started on the sites' page start_page."""

    def __init__(self, name, build, work, env, sites, start_page="start"):
        super().__init__(name, build, work, env, sites)
        self.start_page = start_page

    def launch_settled(self):
        """launch(), then waits until the start page was asked for and lets the window settle, as a
        user looks before typing; returns launch()'s time."""
        started = self.launch()
        wait_for(lambda: self.sites.seen(self.start_page), f"{self.name}'s start page", 60, fail_after=False)
        time.sleep(1.5)
        return started


class Falkon(StartedOnPage):
    """Falkon, started on the sites' page start_page."""

    def start(self):
        self.process = subprocess.Popen(
            ["falkon", "-e", self.sites.url(self.start_page)],
            env=self.env,
            stdout=subprocess.DEVNULL,
            stderr=subprocess.DEVNULL,
        )

    def type_address(self, page, new_tab):
        window = XWindow(pid=self.process.pid)
        window.activate()
        window.keys("ctrl+t" if new_tab else "ctrl+l")
        time.sleep(1)
        window.type(self.sites.url(page), delay_ms=2)

    def open_typed(self, page, new_tab=False):
        """Types the address; times from Enter to the page's next colour painted."""
        _, _, _, w, h = window_geometry(self.process.pid)
        self.type_address(page, new_tab)
        return self.timed(page, (w // 2, h * 3 // 4), lambda: xdotool("key", "Return"))


# Chromium as the benchmarks run it: a profile of its own, nothing fetched in the background.
CHROMIUM_FLAGS = [
    "--no-first-run",
    "--disable-background-networking",
    "--disable-component-update",
    "--disable-sync",
    "--disable-quic",
    "--no-default-browser-check",
    "--password-store=basic",
]


class ChromiumBookmarkBar(StartedOnPage):
    """Chromium with the sites' page p1 on its bookmark bar, started on the page start_page. Chromium
    readies a connection when the pointer rests on a bookmark and starts loading on the press."""

    FLAGS = [
        *CHROMIUM_FLAGS,
        "--window-position=0,0",
        "--window-size=1280,800",
        "--test-type",  # no bar over the page warning of --no-sandbox
    ]

    def start(self):
        import json
        import tempfile

        profile = tempfile.mkdtemp(dir=self.work)
        os.makedirs(os.path.join(profile, "Default"))
        bar = {"id": "1", "name": "Bookmarks bar", "type": "folder", "children": []}
        bar["children"].append({"id": "4", "name": "Закладка первая", "type": "url", "url": self.sites.url("p1")})
        roots = {
            "bookmark_bar": bar,
            "other": {"id": "2", "name": "Other bookmarks", "type": "folder", "children": []},
            "synced": {"id": "3", "name": "Mobile bookmarks", "type": "folder", "children": []},
        }
        with open(os.path.join(profile, "Default", "Bookmarks"), "w") as out:
            json.dump({"roots": roots, "version": 1}, out)
        with open(os.path.join(profile, "Default", "Preferences"), "w") as out:
            json.dump({"bookmark_bar": {"show_on_all_tabs": True}}, out)
        # The test authority's key, as the engine is told it (its data folder is Chromium's profile).
        trust = [f for f in self.env.get("QTWEBENGINE_CHROMIUM_FLAGS", "").split() if "spki" in f]
        extra = ["--no-sandbox"] if os.geteuid() == 0 else []
        self.process = subprocess.Popen(
            ["chromium", f"--user-data-dir={profile}", *self.FLAGS, *trust, *extra, self.sites.url(self.start_page)],
            env=self.env,
            stdout=subprocess.DEVNULL,
            stderr=subprocess.DEVNULL,
        )

    def bookmark_place(self):
        """Where the bookmark is in the window: in the lowest band of dark pixels above the page (the
        bookmark bar), on its title, read from a picture of the window's top left corner."""
        window, _, _, w, h = window_geometry(self.process.pid)
        width, height = min(w, 400), min(h, 260)
        raw = subprocess.run(
            ["import", "-window", window, "-crop", f"{width}x{height}+0+0", "-depth", "8", "rgb:-"],
            capture_output=True,
        ).stdout
        if len(raw) < width * height * 3:
            return None

        def pixel(x, y):
            i = (y * width + x) * 3
            return raw[i], raw[i + 1], raw[i + 2]

        page = bytes.fromhex(self.sites.colour(self.start_page, self.sites.count(self.start_page) - 1))
        top = next((y for y in range(height) if pixel(width // 2, y) == tuple(page)), None)
        if top is None:
            return None
        dark = [
            [x for x in range(4, width - 4) if sum(pixel(x, y)) < 300] for y in range(top - 1, 0, -1)
        ]  # rows upward from the page's edge
        band = []
        for offset, xs in enumerate(dark):
            if xs:
                band.append((top - 1 - offset, xs))
            elif band:
                break
        if not band:
            return None
        # The bar's own buttons come first; the bookmark's title reaches furthest right.
        xs = [x for _, row in band for x in row]
        return max(xs) - 30, (band[0][0] + band[-1][0]) // 2

    def click_bookmark_resting(self, rest):
        """Puts the pointer on the bookmark, rests, clicks; times from the click to p1's next colour
        painted in the page."""
        place = self.bookmark_place()
        if place is None:
            return float("nan")
        window, _, _, w, h = window_geometry(self.process.pid)
        xdotool("mousemove", "--window", window, *map(str, place))
        time.sleep(rest)
        return self.timed("p1", (w // 2, h * 3 // 4), lambda: xdotool("click", "1"))
