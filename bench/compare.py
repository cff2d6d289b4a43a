#!/usr/bin/env python3
"""zolanik beside Falkon and Chromium's app mode, in one run on one machine, on the same local pages.

Measures, as medians over several runs:
  start      time from process start to its window shown (a viewable X window of the process)
  pss_start  PSS of the whole process tree one second after the window is shown
  pss_seven  PSS of the tree with seven pages open (seven panes; seven tabs; seven app windows)
  open_ms    time from asking for a page to it painted: for zolanik a click on a bookmark button
             (the first click also loads the web engine, so both the first and a later one are
             given); for Falkon, Enter on an address typed into its address bar; for Chromium's
             app mode, which has neither, the address handed to the running browser (a new app
             window).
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

BUILD = os.path.abspath(sys.argv[1])
RUNS = int(sys.argv[2])
OUT = sys.argv[3]
XPROBE = os.path.join(BUILD, "bench/xprobe")
PAGES = ["p1", "p2", "p3", "p4", "p5", "search", "typed"]
COLOURS = {"p1": "e04010", "p2": "1060e0", "p3": "10a040", "p4": "a010a0", "p5": "808000",
           "search": "404040", "typed": "00a0a0"}
pages = ColourPages(COLOURS)


def tree(pid):
    parents = {}
    for entry in os.listdir("/proc"):
        if entry.isdigit():
            try:
                with open(f"/proc/{entry}/stat") as f:
                    parents[int(entry)] = int(f.read().rsplit(")", 1)[1].split()[1])
            except (OSError, IndexError):
                pass
    members = [pid]
    for member in members:
        members += [p for p, parent in parents.items() if parent == member]
    return members


def pss_mib(pid):
    total = 0
    for member in tree(pid):
        try:
            with open(f"/proc/{member}/smaps_rollup") as f:
                total += next(int(l.split()[1]) for l in f if l.startswith("Pss:"))
        except (OSError, StopIteration):
            pass
    return total / 1024


def wait_window(pid):
    out = subprocess.run([XPROBE, "window", str(pid), "60000"], capture_output=True, text=True).stdout
    return int(out) if out.strip() else None


def wait_pixel(x, y, colour, timeout_ms=30000):
    out = subprocess.run([XPROBE, "pixel", str(x), str(y), colour, str(timeout_ms)],
                         capture_output=True, text=True).stdout
    return int(out) if out.strip() else None


def xdotool(*args):
    return subprocess.run(["xdotool", *args], capture_output=True, text=True).stdout.strip()


def window_geometry(pid):
    """Root position and size of the newest viewable window of the process."""
    windows = xdotool("search", "--onlyvisible", "--pid", str(pid)).split()
    if not windows:
        return None
    geometry = dict(line.split("=") for line in xdotool("getwindowgeometry", "--shell", windows[-1]).split())
    return windows[-1], int(geometry["X"]), int(geometry["Y"]), int(geometry["WIDTH"]), int(geometry["HEIGHT"])


def all_seen(names):
    return all(pages.seen(name) for name in names)


def wait_seen(names, timeout=60):
    deadline = time.time() + timeout
    while time.time() < deadline and not all_seen(names):
        time.sleep(0.1)
    return all_seen(names)


class Program:
    def __init__(self, name, base, work, env):
        self.name, self.base, self.work, self.env = name, base, work, env
        self.process = None

    def url(self, page):
        return f"{self.base}/{page}"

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
        folder = tempfile.mkdtemp(dir=self.work)
        with open(os.path.join(folder, "ai.ini"), "w") as f:
            f.write("[Today]\n" + "".join(f"B{n}={self.url(f'p{n}')}\n" for n in range(1, 6)))
            f.write(f"[Search]\nA={self.url('search')}\n")
        subprocess.run([os.path.join(BUILD, "tools/zolanik-createdb"), os.path.join(folder, "db1.mdb")], check=True)
        self.process = subprocess.Popen([os.path.join(BUILD, "app/zolanik")], cwd=folder, env=self.env,
                                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def click(self, x, y):
        window = window_geometry(self.process.pid)[0]
        xdotool("mousemove", "--window", window, str(x), str(y), "click", "1")

    def pane_point(self):
        _, x, y, _, _ = window_geometry(self.process.pid)
        return x + 15 + 385, y + 15 + 220

    def open_page(self, number):
        """Clicks bookmark button `number`; times from the click to its page painted."""
        x, y = self.pane_point()
        asked = time.monotonic_ns()
        self.click(16 + 80 * (number - 1) + 37, 472 + 12)
        return asked, wait_pixel(x, y, COLOURS[f"p{number}"])

    def open_all(self):
        for number in range(1, 6):
            self.click(16 + 80 * (number - 1) + 37, 472 + 12)
            time.sleep(0.3)
        self.click(16 + 76, 544 + 8)
        time.sleep(0.3)
        self.click(480 + 100, 472 + 10)
        xdotool("key", "--clearmodifiers", "ctrl+a")
        xdotool("type", "--delay", "2", self.url("typed"))
        self.click(480 + 136, 504 + 8)


class Falkon(Program):
    def start(self):
        self.process = subprocess.Popen(["falkon", "-e", self.url("p1")], env=self.env,
                                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def type_address(self, page, new_tab):
        window = window_geometry(self.process.pid)[0]
        xdotool("windowactivate", "--sync", window)
        xdotool("key", "--clearmodifiers", "ctrl+t" if new_tab else "ctrl+l")
        time.sleep(1)
        xdotool("type", "--delay", "2", self.url(page))

    def open_page(self, number):
        """Types the address into the address bar; times from Enter to the page painted."""
        _, x, y, w, h = window_geometry(self.process.pid)
        self.type_address(f"p{number}", new_tab=False)
        asked = time.monotonic_ns()
        xdotool("key", "Return")
        painted = wait_pixel(x + w // 2, y + h * 3 // 4, COLOURS[f"p{number}"])
        return asked, painted

    def open_all(self):
        for page in PAGES[1:]:
            self.type_address(page, new_tab=True)
            xdotool("key", "Return")
            time.sleep(1)


class Chromium(Program):
    FLAGS = ["--no-first-run", "--disable-background-networking", "--disable-component-update",
             "--disable-sync", "--disable-quic", "--no-default-browser-check", "--password-store=basic"]

    def command(self, page):
        extra = ["--no-sandbox"] if os.geteuid() == 0 else []
        return ["chromium", f"--user-data-dir={self.profile}", *self.FLAGS, *extra, f"--app={self.url(page)}"]

    def start(self):
        self.profile = tempfile.mkdtemp(dir=self.work)
        self.process = subprocess.Popen(self.command("p1"), env=self.env,
                                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def open_page(self, number):
        """Hands the address to the running browser (a new app window); times until it is painted."""
        windows = len(xdotool("search", "--onlyvisible", "--pid", str(self.process.pid)).split())
        asked = time.monotonic_ns()
        subprocess.Popen(self.command(f"p{number}"), env=self.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        deadline = time.time() + 30
        while time.time() < deadline:
            if len(xdotool("search", "--onlyvisible", "--pid", str(self.process.pid)).split()) > windows:
                _, x, y, w, h = window_geometry(self.process.pid)
                return asked, wait_pixel(x + w // 2, y + h * 3 // 4, COLOURS[f"p{number}"])
            time.sleep(0.005)
        return asked, None

    def open_all(self):
        for page in PAGES[1:]:
            subprocess.run(self.command(page), env=self.env, timeout=30,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            time.sleep(0.3)


def measure(program):
    """One run: start, memory after start, opening a page, and memory with seven pages."""
    result = {}
    pages.requests.clear()
    begin = time.monotonic_ns()
    program.start()
    shown = wait_window(program.process.pid)
    if shown is None:
        raise RuntimeError(f"{program.name}: no window")
    result["start"] = (shown - begin) / 1e6
    time.sleep(1)
    result["pss_start"] = pss_mib(program.process.pid)
    if not isinstance(program, Zolanik):
        wait_seen(["p1"])
        time.sleep(1.5)
    asked, painted = program.open_page(2)
    result["open_first"] = (painted - asked) / 1e6 if painted else float("nan")
    time.sleep(1)
    asked, painted = program.open_page(3)
    result["open_later"] = (painted - asked) / 1e6 if painted else float("nan")
    program.open_all()
    wait_seen(PAGES)
    time.sleep(3)
    result["pss_seven"] = pss_mib(program.process.pid)
    result["all_seven_loaded"] = all_seen(PAGES)
    program.stop()
    return result


def main():
    base = pages.base
    work = tempfile.mkdtemp(prefix="zolanik-compare-")
    env = dict(os.environ, XDG_CONFIG_HOME=os.path.join(work, "config"), XDG_DATA_HOME=os.path.join(work, "data"),
               XDG_CACHE_HOME=os.path.join(work, "cache"))
    if os.geteuid() == 0:
        env["QTWEBENGINE_DISABLE_SANDBOX"] = "1"
    programs = [Zolanik("zolanik", base, work, env), Falkon("Falkon", base, work, env),
                Chromium("Chromium --app", base, work, env)]
    samples = {p.name: [] for p in programs}
    for run in range(RUNS):
        for program in programs:
            samples[program.name].append(measure(program))
            print(f"run {run + 1} {program.name}: {samples[program.name][-1]}", flush=True)
    shutil.rmtree(work, ignore_errors=True)

    def med(name, key):
        values = [s[key] for s in samples[name] if s[key] == s[key]]
        return statistics.median(values) if values else float("nan")

    keys = [("start", "start-up to window shown (ms)"), ("pss_start", "memory after start (PSS MiB)"),
            ("pss_seven", "memory with seven pages open (PSS MiB)"),
            ("open_first", "first page asked for to painted (ms)"),
            ("open_later", "a later page asked for to painted (ms)")]
    lines = [f"| measure (median of {RUNS}) | " + " | ".join(p.name for p in programs)
             + " | zolanik / Falkon | zolanik / Chromium |", "|---" * (len(programs) + 3) + "|"]
    for key, label in keys:
        values = [med(p.name, key) for p in programs]
        lines.append(f"| {label} | " + " | ".join(f"{v:.1f}" for v in values)
                     + f" | {values[0] / values[1]:.2f} | {values[0] / values[2]:.2f} |")
    complete = {p.name: all(s["all_seven_loaded"] for s in samples[p.name]) for p in programs}
    lines.append("")
    lines.append("All seven pages requested in every run: "
                 + ", ".join(f"{name}: {'yes' if ok else 'NO'}" for name, ok in complete.items()) + ".")
    table = "\n".join(lines)
    print(table)
    with open(OUT, "w") as f:
        f.write(table + "\n")


if __name__ == "__main__":
    main()
