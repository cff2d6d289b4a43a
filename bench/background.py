#!/usr/bin/env python3
"""What pages kept open cost while nobody looks at them: zolanik with seven web applications in its
seven panes beside Chromium and Falkon with the same seven pages in seven tabs of one window, on the
same machine, one program at a time, in turn every run. Every page is a site of its own.

Measured over 60 s, for the whole process tree (the program and every engine process): CPU time
(user and system) and wake-ups (context switches of every thread) a second.

  busy_first   a static page in front (shown last), six behind: a canvas driven by
               requestAnimationFrame, a CSS animation with a 10 ms setInterval, a page polling its
               server with fetch() every 500 ms, a muted video started by the page, two static pages;
               the first minute after the page in front was shown
  busy_later   the same, after six minutes behind (LONG_RUNS runs)
  floor        seven static pages, the first minute
  animating    the canvas in the shown pane or tab, six static pages behind (no target)
Also read: what each page said of its visibility, how often the hidden 10 ms timer ran, the polling
page's requests a second, the hidden video's frames decoded a second, and the threads that woke most.
Usage: background.py BUILD_DIR RUNS LONG_RUNS OUT.md   (inside a display with a window manager)
       background.py --from-log LOG RUNS LONG_RUNS OUT.md   (the report again, from a run's output)
"""
import json
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

from desktop import CHROMIUM_FLAGS, Program, Zolanik, program_environment
from layout import Layout
from pageserver import PageHandler, serve
from processes import parent_of, tree
from samples import Samples
from waiting import wait_for
from xwindow import XWindow

WINDOW_S = 60
LATER_S = 360
# zolanik's seven panes: five bookmarks, the search button, a typed address; the front one last.
SLOTS = ["p2", "p3", "p4", "p5", "search", "typed", "p1"]
FRONT = "p1"
TICKS = os.sysconf("SC_CLK_TCK")

# Every page reports its visibility, and what it counted, to its server.
REPORT = """<script>
function report(what) { fetch('/report?' + what, {cache: 'no-store'}).catch(function () {}); }
document.addEventListener('visibilitychange', function () { report('vis=' + document.visibilityState); });
report('vis=' + document.visibilityState);
</script>"""
STATIC = "<h1>{name}</h1><p>" + "Страница без движения. " * 40 + "</p>"
CANVAS = """<canvas id=c width=600 height=360></canvas><script>
var g = c.getContext('2d'), x = 0;
function frame() { x = (x + 3) % 600; g.fillStyle = '#eee'; g.fillRect(0, 0, 600, 360);
  g.fillStyle = '#c33'; g.fillRect(x, 100, 80, 80); requestAnimationFrame(frame); }
requestAnimationFrame(frame);
</script>"""
ANIMATION = """<style>@keyframes spin { to { transform: rotate(360deg); } }
#s { width: 120px; height: 120px; background: #36c; animation: spin 2s linear infinite; }</style>
<div id=s></div><p id=n></p><script>
var runs = 0, since = performance.now();
setInterval(function () { ++runs; n.textContent = runs; }, 10);
setInterval(function () { var now = performance.now();
  report('timer=' + (runs * 1000 / (now - since)).toFixed(2)); runs = 0; since = now; }, 10000);
</script>"""
POLL = """<p id=n></p><script>
var polls = 0;
setInterval(function () { fetch('/poll?' + (++polls), {cache: 'no-store'})
  .then(function (r) { return r.text(); }).then(function (t) { n.textContent = polls + ' ' + t; }); }, 500);
</script>"""
VIDEO = """<video id=v src=/clip.webm muted loop width=480></video><script>
v.play().catch(function () {});
var decoded = 0, since = performance.now();
setInterval(function () { var now = performance.now(), d = v.webkitDecodedFrameCount;
  report('frames=' + ((d - decoded) * 1000 / (now - since)).toFixed(2)); decoded = d; since = now; }, 10000);
</script>"""

SCENARIOS = {
    "busy": {"p1": STATIC, "p2": CANVAS, "p3": ANIMATION, "p4": POLL, "p5": VIDEO, "search": STATIC, "typed": STATIC},
    "floor": {slot: STATIC for slot in SLOTS},
    "animating": {**{slot: STATIC for slot in SLOTS}, "p1": CANVAS},
}


class Sites:
    """The pages, each on a loopback address of its own; what a scenario's pages are is set before
    each program starts. The requests each site received are kept, with the time."""

    def __init__(self, clip):
        self.clip = clip
        self.pages = {}
        self.log = []
        self.servers = {}
        owner = self

        class Handler(PageHandler):
            def do_GET(self):
                slot = owner.slot_of[self.server.server_address[0]]
                path, _, query = self.path.partition("?")
                owner.log.append((time.monotonic(), slot, path, query))
                if path == "/clip.webm":
                    return self.answer_range(owner.clip, "video/webm")
                if path in ("/poll", "/report"):
                    return self.answer(b"{}", "application/json")
                if path != f"/{slot}":
                    self.send_response(404)
                    self.end_headers()
                    return
                body = (
                    f"<!DOCTYPE html><html><head><meta charset=utf-8><title>{slot}</title></head><body>"
                    + REPORT
                    + owner.pages[slot].replace("{name}", slot)
                    + "</body></html>"
                )
                self.answer(body, "text/html; charset=utf-8")

            def answer(self, body, kind):
                self.send_page(body, headers={"Accept-Ranges": "bytes", "Cache-Control": "no-store"}, content_type=kind)

            def answer_range(self, body, kind):
                """Parts of the file, as a web server serves media: an engine treats a file it cannot
                seek in as a stream, which it never pauses while hidden."""
                asked = self.headers.get("Range", "")
                if not asked.startswith("bytes="):
                    return self.answer(body, kind)
                first, _, last = asked[6:].split(",")[0].partition("-")
                start = int(first) if first else max(0, len(body) - int(last))
                end = min(int(last), len(body) - 1) if first and last else len(body) - 1
                headers = {"Accept-Ranges": "bytes", "Content-Range": f"bytes {start}-{end}/{len(body)}"}
                self.send_page(body[start : end + 1], 206, headers, content_type=kind)

        self.slot_of = {}
        for i, slot in enumerate(SLOTS):
            host = f"127.0.0.{61 + i}"
            self.servers[slot] = serve(Handler, host)
            self.slot_of[host] = slot

    def url(self, slot):
        return f"http://127.0.0.{61 + SLOTS.index(slot)}:{self.servers[slot].server_port}/{slot}"

    def colour(self, page, count):  # desktop.Program's timing is not used here
        return "000000"

    def count(self, page):
        return 0

    def loaded(self):
        return {slot for _, slot, path, _ in self.log if path == f"/{slot}"}

    def since(self, start):
        return [entry for entry in self.log if entry[0] >= start]


def make_clip(work):
    """Five seconds of a moving test picture, VP8 at 30 frames a second with a key frame every second,
    made by ffmpeg: as short and as easy to seek as a page's clip, which an engine may pause while hidden."""
    path = os.path.join(work, "clip.webm")
    subprocess.run(
        [
            "ffmpeg",
            "-loglevel",
            "error",
            "-f",
            "lavfi",
            "-i",
            "testsrc=size=640x360:rate=30",
            "-t",
            "5",
            "-g",
            "30",
            "-c:v",
            "libvpx",
            "-b:v",
            "1M",
            "-y",
            path,
        ],
        check=True,
    )
    with open(path, "rb") as f:
        return f.read()


def process_kind(pid):
    """The process's name, with the engine's --type= when it has one (renderer, gpu-process, utility).
    Chromium rewrites a process's command line as one string; a renderer forked from the zygote keeps
    the zygote's: it is named a renderer here."""
    try:
        with open(f"/proc/{pid}/comm") as f:
            name = f.read().strip()
        with open(f"/proc/{pid}/cmdline", "rb") as f:
            found = re.search(rb"--type=([^\s\x00]+)", f.read())
    except OSError:
        return None
    kind = found.group(1).decode() if found else None
    if kind == "zygote" and process_kind(parent_of(pid) or 0) in (f"{name} zygote", f"{name} renderer"):
        kind = "renderer"
    return f"{name} {kind}" if kind else name


def snapshot(root):
    """CPU ticks of every process of the tree and context switches of every thread, by id."""
    cpu, threads = {}, {}
    for pid in tree(root):
        kind = process_kind(pid)
        try:
            with open(f"/proc/{pid}/stat") as f:
                fields = f.read().rsplit(")", 1)[1].split()
            cpu[pid] = int(fields[11]) + int(fields[12])
            for tid in os.listdir(f"/proc/{pid}/task"):
                with open(f"/proc/{pid}/task/{tid}/comm") as f:
                    name = f.read().strip()
                with open(f"/proc/{pid}/task/{tid}/status") as f:
                    switches = sum(
                        int(line.split()[1]) for line in f if line.startswith(("voluntary_ctxt", "nonvoluntary_ctxt"))
                    )
                with open(f"/proc/{pid}/task/{tid}/stat") as f:
                    task = f.read().rsplit(")", 1)[1].split()
                threads[(pid, int(tid))] = (kind, name, switches, int(task[11]) + int(task[12]))
        except (OSError, IndexError, ValueError):
            pass
    return cpu, threads


def measure(root, seconds):
    """CPU seconds, wake-ups a second and the threads (by process kind and name) waking or spending most."""
    load0 = os.getloadavg()[0]
    cpu0, threads0 = snapshot(root)
    time.sleep(seconds)
    cpu1, threads1 = snapshot(root)
    load1 = os.getloadavg()[0]
    cpu_s = sum(ticks - cpu0.get(pid, 0) for pid, ticks in cpu1.items()) / TICKS
    by_thread = {}
    for key, (kind, name, switches, ticks) in threads1.items():
        _, _, switches0, ticks0 = threads0.get(key, (kind, name, 0, 0))
        label = f"{kind}: {name}"
        rate, cpu = by_thread.get(label, (0, 0))
        by_thread[label] = (rate + (switches - switches0) / seconds, cpu + (ticks - ticks0) / TICKS)
    wakeups = sum(rate for rate, _ in by_thread.values())
    # The ten waking most and the ten spending most.
    waking = sorted(by_thread.items(), key=lambda item: -item[1][0])[:10]
    spending = sorted(by_thread.items(), key=lambda item: -item[1][1])[:10]
    top = waking + [item for item in spending if item not in waking]
    return {
        "cpu_s": cpu_s,
        "wakeups": wakeups,
        "load": (load0 + load1) / 2,
        "threads": [(label, round(rate, 1), round(cpu, 2)) for label, (rate, cpu) in top],
    }


def page_reports(sites, start, end):
    """What the pages reported between start and end: their last visibility, the hidden timer's and
    video's rates, and the polling page's requests a second."""
    entries = [e for e in sites.log if start <= e[0] <= end]
    visibility = {}
    for _, slot, path, query in sites.log:
        if path == "/report" and query.startswith("vis=") and _ <= end:
            visibility[slot] = query[4:]
    rates = {}
    for _, slot, path, query in entries:
        if path == "/report" and "=" in query and not query.startswith("vis="):
            key, value = query.split("=", 1)
            rates.setdefault(key, []).append(float(value))
    polls = sum(1 for e in entries if e[2] == "/poll") / max(end - start, 1)
    return {
        "visibility": visibility,
        "timer": statistics.median(rates.get("timer", [float("nan")])),
        "frames": statistics.median(rates.get("frames", [float("nan")])),
        "polls": polls,
    }


class ZolanikDesk(Zolanik):
    """zolanik with the seven slots as its bookmarks, search page and typed address."""

    def open_all(self):
        desk = self.desk()
        for slot in SLOTS:
            if slot == "search":
                desk.click(*self.layout.centre("BSearch"))
            elif slot == "typed":
                self.type_address("typed")
                desk.click(*self.layout.centre("BGo"))
            else:
                desk.click(*self.layout.bookmark(int(slot[1])))
            time.sleep(1.5)


class Tabs(Program):
    """A browser given the seven pages in tabs of one window, the front page first, and told to show
    the first tab."""

    FIRST_TAB = "ctrl+1"

    def open_all(self):
        window = XWindow(pid=self.process.pid)
        window.activate()
        window.keys(self.FIRST_TAB)


class Chromium(Tabs):
    def start(self):
        profile = tempfile.mkdtemp(dir=self.work)
        extra = ["--no-sandbox"] if os.geteuid() == 0 else []
        urls = [self.sites.url(FRONT)] + [self.sites.url(s) for s in SLOTS if s != FRONT]
        self.process = subprocess.Popen(
            ["chromium", f"--user-data-dir={profile}", *CHROMIUM_FLAGS, "--test-type", *extra, *urls],
            env=self.env,
            stdout=subprocess.DEVNULL,
            stderr=subprocess.DEVNULL,
        )


class Falkon(Tabs):
    """Falkon started on the front page; the others typed into new tabs of its window."""

    FIRST_TAB = "alt+1"

    def start(self):
        self.process = subprocess.Popen(
            ["falkon", self.sites.url(FRONT)], env=self.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL
        )

    def open_all(self):
        window = XWindow(pid=self.process.pid)
        for slot in SLOTS:
            if slot != FRONT:
                window.activate()
                window.keys("ctrl+t")
                time.sleep(1)
                window.type(self.sites.url(slot), delay_ms=2)
                window.keys("Return")
                time.sleep(1)
        super().open_all()


def session(program, sites, scenario, later):
    """One program on one scenario: started, every page opened, measured for a minute from the front
    page shown, and (later) again after six minutes."""
    sites.pages = SCENARIOS[scenario]
    sites.log.clear()
    program.launch()
    time.sleep(3)
    program.open_all()
    loaded = wait_for(lambda: sites.loaded() >= set(SLOTS), "the seven pages", 60, fail_after=False)
    shown = time.monotonic()
    time.sleep(2)  # the page in front painted, the last page's load over
    result = {"all_seven": bool(loaded)}
    begin = time.monotonic()
    result["first"] = measure(program.process.pid, WINDOW_S)
    result["first"].update(page_reports(sites, begin, time.monotonic()))
    if later:
        time.sleep(max(0.0, LATER_S - (time.monotonic() - shown)))
        begin = time.monotonic()
        result["later"] = measure(program.process.pid, WINDOW_S)
        result["later"].update(page_reports(sites, begin, time.monotonic()))
    program.stop()
    return result


def run(build, runs, long_runs, work):
    sites = Sites(make_clip(work))
    env = program_environment(work)
    layout = Layout(build)
    programs = [
        ZolanikDesk("zolanik", build, work, env, sites, layout),
        Chromium("Chromium", build, work, env, sites),
        Falkon("Falkon", build, work, env, sites),
    ]
    samples = Samples()
    for number in range(runs):
        for scenario in ("busy", "floor", "animating"):
            for program in programs:
                later = scenario == "busy" and number < long_runs
                result = session(program, sites, scenario, later)
                samples.add((program.name, scenario), result)
                print(f"run {number + 1} {program.name} {scenario}: {json.dumps(result)}", flush=True)
    return samples, [p.name for p in programs]


def figure(samples, name, scenario, part, key):
    values = [s[part][key] for s in samples.runs.get((name, scenario), []) if part in s]
    values = sorted(v for v in values if v == v)
    if not values:
        return float("nan"), 0
    return values[len(values) // 2] if len(values) % 2 else sum(values[len(values) // 2 - 1 :][:2]) / 2, len(values)


def report(samples, names, runs, long_runs):
    rows = [
        ("busy pages behind, first minute", "busy", "first", 1.0),
        ("the same after six minutes behind", "busy", "later", 2.0),
        ("seven static pages (the floor), first minute", "floor", "first", 1.5),
        ("a canvas animating in the shown page, first minute (no target)", "animating", "first", None),
    ]
    lines = [
        f"| 60 s, CPU s / wake-ups a second (median; runs) | {' | '.join(names)} | zolanik ÷ Chromium, CPU | target | met |",
        "|---|" + "---|" * len(names) + "---|---|---|",
    ]
    for label, scenario, part, target in rows:
        cells = []
        for name in names:
            cpu, held = figure(samples, name, scenario, part, "cpu_s")
            wake, _ = figure(samples, name, scenario, part, "wakeups")
            cells.append(f"{cpu:.2f} / {wake:.0f} ({held})")
        ratio = (
            figure(samples, "zolanik", scenario, part, "cpu_s")[0]
            / figure(samples, "Chromium", scenario, part, "cpu_s")[0]
        )
        met = "" if target is None or ratio != ratio else ("yes" if ratio <= target else "NO")
        lines.append(
            f"| {label} | {' | '.join(cells)} | {ratio:.2f} | {'' if target is None else f'≤ {target}'} | {met} |"
        )
    lines.append("")
    lines.append("| busy pages behind, read from the pages | " + " | ".join(names) + " |")
    lines.append("|---|" + "---|" * len(names))
    for label, part, key in (
        ("hidden 10 ms timer, runs a second, first minute", "first", "timer"),
        ("the same after six minutes", "later", "timer"),
        ("polling page's requests a second, first minute", "first", "polls"),
        ("the same after six minutes", "later", "polls"),
        ("hidden muted video, frames decoded a second, first minute", "first", "frames"),
    ):
        cells = [f"{figure(samples, name, 'busy', part, key)[0]:.2f}" for name in names]
        lines.append(f"| {label} | {' | '.join(cells)} |")
    visibility = []
    for name in names:
        last = next((s["first"]["visibility"] for s in samples.runs.get((name, "busy"), [])), {})
        behind = sorted({v for slot, v in last.items() if slot != FRONT})
        visibility.append(f"front {last.get(FRONT, '?')}, behind {'/'.join(behind) or '?'}")
    lines.append(f"| the pages' `document.visibilityState` | {' | '.join(visibility)} |")
    complete = {
        name: all(s["all_seven"] for key, runs_ in samples.runs.items() if key[0] == name for s in runs_)
        for name in names
    }
    lines.append("")
    lines.append(
        f"{runs} runs, the six-minute one in {long_runs}. All seven pages requested in every session: "
        + ", ".join(f"{name}: {'yes' if ok else 'NO'}" for name, ok in complete.items())
        + "."
    )
    loads = sorted(
        s[part]["load"]
        for runs_ in samples.runs.values()
        for s in runs_
        for part in ("first", "later")
        if part in s and "load" in s[part]
    )
    if loads:
        lines.append("")
        lines.append(
            f"The machine's load average (one minute, {os.cpu_count()} cores) over the minutes measured: "
            f"{loads[0]:.1f} to {loads[-1]:.1f}, median {statistics.median(loads):.1f}."
        )
    lines.append("")
    lines.append("The threads waking most (wake-ups a second, and CPU s in the minute; the first run):")
    lines.append("")
    for scenario, part, label in (
        ("floor", "first", "the floor"),
        ("busy", "later", "busy pages behind after six minutes"),
        ("animating", "first", "the canvas in front, by CPU"),
    ):
        for name in names:
            run_ = next((s for s in samples.runs.get((name, scenario), []) if part in s), None)
            if run_:
                threads = run_[part]["threads"]
                if scenario == "animating":
                    threads = sorted(threads, key=lambda t: -t[2])
                listed = ", ".join(f"{thread} {rate} ({cpu} s)" for thread, rate, cpu in threads[:6])
                lines.append(f"- {name}, {label}: {listed}")
    return "\n".join(lines)


def report_from_log(log, runs, long_runs, out):
    """The report of a run, from the lines it printed (its log)."""
    samples, names = Samples(), []
    for line in open(log):
        if line.startswith("run ") and ": {" in line:
            head, body = line.split(": ", 1)
            _, _, name, scenario = head.split(" ", 3)
            samples.add((name, scenario), json.loads(body))
            if name not in names:
                names.append(name)
    with open(out, "w") as f:
        f.write(report(samples, names, runs, long_runs) + "\n")


def main():
    if sys.argv[1] == "--from-log":
        return report_from_log(sys.argv[2], int(sys.argv[3]), int(sys.argv[4]), sys.argv[5])
    build = os.path.abspath(sys.argv[1])
    runs, long_runs, out = int(sys.argv[2]), int(sys.argv[3]), sys.argv[4]
    work = tempfile.mkdtemp(prefix="zolanik-background-")
    try:
        samples, names = run(build, runs, long_runs, work)
    finally:
        shutil.rmtree(work, ignore_errors=True)
    table = report(samples, names, runs, long_runs)
    print(table)
    with open(out, "w") as f:
        f.write(table + "\n")


if __name__ == "__main__":
    main()
