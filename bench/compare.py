#!/usr/bin/env python3
"""zolanik beside Falkon and Chromium's app mode, in one run on one machine, on the same local pages.

Every page is on a site of its own (its own loopback address), as real bookmarks are, so that no
process sharing between pages of one site flatters any figure. Programs take turns in every run.

  start        process start to its window shown (a viewable X window of the process)
  pss_start    PSS of the whole process tree 5 s after the window is shown (a run of its own)
  first        zolanik: the first bookmark clicked 2 s after the window appears, to its page painted
  second       zolanik: a second bookmark (another site, a pane's first page)
  back         zolanik: the first bookmark clicked after the second, its pane shown again and its page
               loaded anew, until painted
  again        zolanik: the first bookmark clicked again while its page is shown, until the page it
               loads anew is painted (AGAIN times), as Falkon's typed_again in the tab that shows it
  typed        Falkon: an address of another site typed into its running window, Enter to painted
  typed_again  Falkon: the same address typed again, until the page loaded anew is painted (AGAIN times)
  new_tab      Falkon: an address of another site typed into a new tab
  pss_seven    PSS of the tree with seven pages open (seven panes; seven tabs; seven app windows)
zolanik runs twice a round: as it chooses on this display (in software: Xvfb offers no direct
rendering), which the targets are about, and told to draw through OpenGL (emulated here), as on a
machine with a GPU, for the reader to see what that path costs; a third time, the clicks only,
with the engine's paint holding turned off, to show what keeping the old page until the new one has
painted costs a reload.
Usage: compare.py BUILD_DIR RUNS OUT.md   (inside a display with a window manager)
"""
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
from colourpages import ColourPages  # noqa: E402
from layout import Layout  # noqa: E402
from workfolder import bookmarks, working_folder  # noqa: E402
from processes import pss_mib, tree  # noqa: E402

BUILD = os.path.abspath(sys.argv[1])
RUNS = int(sys.argv[2])
OUT = sys.argv[3]
XPROBE = os.path.join(BUILD, "bench/xprobe")
LAYOUT = Layout(BUILD)
# A reload is quick and its time varies: measured a few times a run, on both sides.
AGAIN = 3
PAGES = ["p1", "p2", "p3", "p4", "p5", "search", "typed"]
# Two colours a page: the second answers the page's next request.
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
pages = ColourPages(COLOURS, separate_sites=True)


class Watch:
    """An xprobe watch, started before what it waits for, so that the time an input command takes to
    exit (xdotool's click sleeps 100 ms after the release) is never counted as the program's."""

    def __init__(self, *args):
        self.process = subprocess.Popen([XPROBE, *map(str, args)], stdout=subprocess.PIPE, text=True)
        self.process.stdout.readline()  # "watching"

    def seen(self):
        """When it appeared (CLOCK_MONOTONIC ns), or None on time-out."""
        out = self.process.communicate()[0]
        return int(out) if out.strip() else None


def wait_window(pid):
    return Watch("window", pid, 60000).seen()


def pixel_watch(x, y, colour, timeout_ms=30000):
    return Watch("pixel", x, y, colour, timeout_ms)


def xdotool(*args):
    return subprocess.run(["xdotool", *args], capture_output=True, text=True).stdout.strip()


def window_geometry(pid):
    """Root position and size of the newest viewable window of the process."""
    windows = xdotool("search", "--onlyvisible", "--pid", str(pid)).split()
    if not windows:
        return None
    geometry = dict(line.split("=") for line in xdotool("getwindowgeometry", "--shell", windows[-1]).split())
    return windows[-1], int(geometry["X"]), int(geometry["Y"]), int(geometry["WIDTH"]), int(geometry["HEIGHT"])


def wait_seen(names, timeout=60):
    deadline = time.time() + timeout
    while time.time() < deadline and not all(pages.seen(n) for n in names):
        time.sleep(0.1)
    return all(pages.seen(n) for n in names)


def elapsed_ms(asked, painted):
    return (painted - asked) / 1e6 if painted else float("nan")


def retried(result, key, measure):
    """A timed measurement; one that fails (NaN) is taken again at once, the failure noted in
    result["failures"] for the report."""
    value = measure()
    if value != value:
        result.setdefault("failures", []).append(key)
        value = measure()
    return value


class Program:
    def __init__(self, name, work, env):
        self.name, self.work, self.env = name, work, env
        self.process = None

    def launch(self):
        """Starts the program; returns the time from start to its window shown, in ms."""
        begin = time.monotonic_ns()
        self.start()
        shown = wait_window(self.process.pid)
        if shown is None:
            raise RuntimeError(f"{self.name}: no window")
        self.shown = shown
        return (shown - begin) / 1e6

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


class Zolanik(Program):
    def start(self):
        folder = working_folder(
            BUILD, bookmarks([pages.url(f"p{n}") for n in range(1, 6)], pages.url("search")), parent=self.work
        )
        self.process = subprocess.Popen(
            [os.path.join(BUILD, "app/zolanik")],
            cwd=folder,
            env=self.env,
            stdout=subprocess.DEVNULL,
            stderr=subprocess.DEVNULL,
        )

    def click(self, x, y):
        window = window_geometry(self.process.pid)[0]
        xdotool("mousemove", "--window", window, str(x), str(y), "click", "1")

    def click_bookmark(self, number):
        """Clicks bookmark button `number`; times from the click to its page's next colour painted.
        The pointer is put on the button first, untimed, as a hand rests there before it clicks:
        the timed input is one command with one press, as Falkon's is one Enter."""
        window, x, y, _, _ = window_geometry(self.process.pid)
        name = f"p{number}"
        colour = pages.colour(name, pages.count(name))
        xdotool("mousemove", "--window", window, *map(str, LAYOUT.bookmark(number)))
        page_x, page_y = LAYOUT.centre("Browser11")
        watch = pixel_watch(x + page_x, y + page_y, colour)
        asked = time.monotonic_ns()
        xdotool("click", "1")
        return elapsed_ms(asked, watch.seen())

    def measure_clicks(self):
        result = {"start": self.launch()}
        time.sleep(max(0.0, 2 - (time.monotonic_ns() - self.shown) / 1e9))
        result["first"] = retried(result, "first", lambda: self.click_bookmark(1))
        time.sleep(1)
        result["second"] = retried(result, "second", lambda: self.click_bookmark(2))
        time.sleep(1)
        result["back"] = retried(result, "back", lambda: self.click_bookmark(1))
        result["again"] = []
        for _ in range(AGAIN):
            time.sleep(1)
            result["again"].append(retried(result, "again", lambda: self.click_bookmark(1)))
        return result

    def measure(self):
        result = self.measure_clicks()
        for number in range(3, 6):
            self.click(*LAYOUT.bookmark(number))
            time.sleep(0.3)
        self.click(*LAYOUT.centre("BSearch"))
        time.sleep(0.3)
        self.click(*LAYOUT.centre("ComboBox1"))
        xdotool("key", "--clearmodifiers", "ctrl+a")
        xdotool("type", "--delay", "2", pages.url("typed"))
        self.click(*LAYOUT.centre("BGo"))
        result.update(self.seven_pages())
        self.stop()
        return result

    def seven_pages(self):
        loaded = wait_seen(PAGES)
        time.sleep(3)
        return {"pss_seven": pss_mib(self.process.pid), "all_seven": loaded}


class Falkon(Program):
    def start(self):
        self.process = subprocess.Popen(
            ["falkon", "-e", pages.url("start")], env=self.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL
        )

    def type_address(self, page, new_tab):
        window = window_geometry(self.process.pid)[0]
        xdotool("windowactivate", "--sync", window)
        xdotool("key", "--clearmodifiers", "ctrl+t" if new_tab else "ctrl+l")
        time.sleep(1)
        xdotool("type", "--delay", "2", pages.url(page))

    def open_typed(self, page, new_tab=False):
        """Types the address; times from Enter to the page's next colour painted."""
        _, x, y, w, h = window_geometry(self.process.pid)
        colour = pages.colour(page, pages.count(page))
        self.type_address(page, new_tab)
        watch = pixel_watch(x + w // 2, y + h * 3 // 4, colour)
        asked = time.monotonic_ns()
        xdotool("key", "Return")
        return elapsed_ms(asked, watch.seen())

    def measure(self):
        result = {"start": self.launch()}
        wait_seen(["start"])
        time.sleep(1.5)
        result["typed"] = retried(result, "typed", lambda: self.open_typed("p1"))
        time.sleep(1)
        result["typed_again"] = []
        for _ in range(AGAIN):
            result["typed_again"].append(retried(result, "typed_again", lambda: self.open_typed("p1")))
            time.sleep(1)
        # A retry opens yet another tab: the address is typed into a new tab either way.
        result["new_tab"] = retried(result, "new_tab", lambda: self.open_typed("p2", new_tab=True))
        for page in PAGES[2:]:
            self.type_address(page, new_tab=True)
            xdotool("key", "Return")
            time.sleep(1)
        loaded = wait_seen(PAGES)
        time.sleep(3)
        result.update({"pss_seven": pss_mib(self.process.pid), "all_seven": loaded})
        self.stop()
        return result


class Chromium(Program):
    FLAGS = [
        "--no-first-run",
        "--disable-background-networking",
        "--disable-component-update",
        "--disable-sync",
        "--disable-quic",
        "--no-default-browser-check",
        "--password-store=basic",
    ]

    def command(self, page):
        extra = ["--no-sandbox"] if os.geteuid() == 0 else []
        return ["chromium", f"--user-data-dir={self.profile}", *self.FLAGS, *extra, f"--app={pages.url(page)}"]

    def start(self):
        self.profile = tempfile.mkdtemp(dir=self.work)
        self.process = subprocess.Popen(
            self.command("p1"), env=self.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL
        )

    def measure(self):
        result = {"start": self.launch()}
        for page in PAGES[1:]:
            subprocess.run(
                self.command(page), env=self.env, timeout=30, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL
            )
            time.sleep(0.3)
        loaded = wait_seen(PAGES)
        time.sleep(3)
        result.update({"pss_seven": pss_mib(self.process.pid), "all_seven": loaded})
        self.stop()
        return result


def main():
    work = tempfile.mkdtemp(prefix="zolanik-compare-")
    env = dict(
        os.environ,
        XDG_CONFIG_HOME=os.path.join(work, "config"),
        XDG_DATA_HOME=os.path.join(work, "data"),
        XDG_CACHE_HOME=os.path.join(work, "cache"),
    )
    if os.geteuid() == 0:
        env["QTWEBENGINE_DISABLE_SANDBOX"] = "1"
    programs = [
        Zolanik("zolanik", work, env),
        Zolanik("zolanik through OpenGL", work, dict(env, ZOLANIK_RENDERING="gpu")),
        Falkon("Falkon", work, env),
        Chromium("Chromium --app", work, env),
    ]
    # What the engine's paint holding (the old page stays until the new one has painted content)
    # costs a reload; the clicks only.
    without_holding = Zolanik(
        "zolanik without paint holding",
        work,
        dict(
            env,
            QTWEBENGINE_CHROMIUM_FLAGS=(
                env.get("QTWEBENGINE_CHROMIUM_FLAGS", "") + " --disable-features=PaintHolding"
            ).strip(),
        ),
    )
    samples = {p.name: [] for p in programs}
    for run in range(RUNS):
        for program in programs:
            pages.requests.clear()
            sample = program.measure()
            pages.requests.clear()
            if not isinstance(program, Chromium):
                idle = program.measure_idle()
                sample["pss_start"] = idle["pss_start"]
                sample["start_idle"] = idle["start"]
            samples[program.name].append(sample)
            print(f"run {run + 1} {program.name}: {sample}", flush=True)
        sample = without_holding.measure_clicks()
        without_holding.stop()
        samples.setdefault(without_holding.name, []).append(sample)
        print(f"run {run + 1} {without_holding.name}: {sample}", flush=True)
    shutil.rmtree(work, ignore_errors=True)

    def measured(name, key):
        """Every measurement of the key, failed ones (NaN) included."""
        values = [v for s in samples[name] if key in s for v in (s[key] if isinstance(s[key], list) else [s[key]])]
        if key == "start":
            values += [s["start_idle"] for s in samples[name] if "start_idle" in s]
        return values

    def med(name, key):
        values = [v for v in measured(name, key) if v == v]
        return statistics.median(values) if values else float("nan")

    def held(name, key):
        """How many measurements the median holds, how many failed and how many were taken again
        after a failure: said beside each figure."""
        values = measured(name, key)
        good = sum(1 for v in values if v == v)
        retries = sum(s.get("failures", []).count(key) for s in samples[name])
        return (
            f"{good} of {len(values)}"
            + (f", {len(values) - good} failed" if good < len(values) else "")
            + (f", {retries} retried" if retries else "")
        )

    z, f, c = (
        (lambda key: med("zolanik", key)),
        (lambda key: med("Falkon", key)),
        (lambda key: med("Chromium --app", key)),
    )
    rows = [
        (
            "first bookmark, 2 s after the window appears (ms)",
            ("zolanik", "first"),
            "Falkon, address typed into its running window",
            ("Falkon", "typed"),
            0.75,
        ),
        ("first bookmark (ms)", ("zolanik", "first"), "zolanik's own second bookmark", ("zolanik", "second"), 1.5),
        ("second bookmark, another site (ms)", ("zolanik", "second"), "Falkon, new tab", ("Falkon", "new_tab"), 1.0),
        (
            f"the same bookmark again, its page shown (ms; {AGAIN} a run)",
            ("zolanik", "again"),
            "Falkon, same address typed again",
            ("Falkon", "typed_again"),
            0.5,
        ),
        ("start to window shown (ms)", ("zolanik", "start"), "Falkon", ("Falkon", "start"), 0.35),
        ("PSS 5 s after start (MiB)", ("zolanik", "pss_start"), "Falkon", ("Falkon", "pss_start"), 0.6),
        (
            "PSS with seven pages open (MiB)",
            ("zolanik", "pss_seven"),
            "Chromium --app, seven windows",
            ("Chromium --app", "pss_seven"),
            0.6,
        ),
    ]
    lines = [
        f"| measure (median of the runs measured, of {RUNS} runs) | zolanik | beside | figure | ratio | target | met |",
        "|---|---|---|---|---|---|---|",
    ]
    for label, (we, key), other, (they, their_key), target in rows:
        ours, theirs = med(we, key), med(they, their_key)
        ratio = ours / theirs
        lines.append(
            f"| {label} | {ours:.1f} ({held(we, key)}) | {other} | {theirs:.1f} ({held(they, their_key)}) "
            f"| {ratio:.2f} | ≤ {target} | {'yes' if ratio <= target else 'NO'} |"
        )
    lines.append("")
    lines.append(
        f"Also measured: back to the first bookmark from the second (its pane shown again, its page "
        f"loaded anew) {z('back'):.1f} ms; Chromium --app start to window shown {c('start'):.0f} ms; "
        f"Falkon PSS with seven pages {f('pss_seven'):.1f} MiB."
    )
    complete = {p.name: all(s["all_seven"] for s in samples[p.name]) for p in programs}
    lines.append(
        "All seven pages requested in every run: "
        + ", ".join(f"{name}: {'yes' if ok else 'NO'}" for name, ok in complete.items())
        + "."
    )
    g = lambda key: med("zolanik through OpenGL", key)  # noqa: E731
    lines.append("")
    lines.append(
        "zolanik told to draw through OpenGL (`ZOLANIK_RENDERING=gpu`; emulated on the processor here), same runs: "
        f"first bookmark {g('first'):.1f} ms, second {g('second'):.1f} ms, back {g('back'):.1f} ms, "
        f"again {g('again'):.1f} ms, "
        f"start {g('start'):.1f} ms, PSS 5 s after start {g('pss_start'):.1f} MiB, with seven pages "
        f"{g('pss_seven'):.1f} MiB."
    )
    h = lambda key: med(without_holding.name, key)  # noqa: E731
    lines.append("")
    lines.append(
        "zolanik with the engine's paint holding turned off "
        "(`QTWEBENGINE_CHROMIUM_FLAGS=--disable-features=PaintHolding`; not how it runs), same runs: "
        f"first bookmark {h('first'):.1f} ms, second {h('second'):.1f} ms, back {h('back'):.1f} ms, "
        f"again {h('again'):.1f} ms "
        f"({h('again') / f('typed_again'):.2f} of Falkon's)."
    )
    table = "\n".join(lines)
    print(table)
    with open(OUT, "w") as out:
        out.write(table + "\n")


if __name__ == "__main__":
    main()
