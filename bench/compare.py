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
import subprocess
import sys
import tempfile
import time

from colourpages import ColourPages
from desktop import CHROMIUM_FLAGS, COLOURS, Falkon, Program, Zolanik, program_environment, retried
from xwindow import xdotool
from layout import Layout
from processes import pss_mib
from samples import Samples
from waiting import wait_for

BUILD = RUNS = OUT = None  # from the command line: see main()
LAYOUT = Layout(None)
# A reload is quick and its time varies: measured a few times a run, on both sides.
AGAIN = 3
PAGES = ["p1", "p2", "p3", "p4", "p5", "search", "typed"]
pages = ColourPages(COLOURS, separate_sites=True)


def wait_seen(names, timeout=60):
    return bool(wait_for(lambda: all(pages.seen(n) for n in names), "the pages", timeout, fail_after=False))


def seven_pages(program):
    loaded = wait_seen(PAGES)
    time.sleep(3)
    return {"pss_seven": pss_mib(program.process.pid), "all_seven": loaded}


def zolanik_clicks(z):
    result = {"start": z.launch()}
    z.wait_after_shown(2)
    result["first"] = retried(result, "first", lambda: z.click_bookmark(1))
    time.sleep(1)
    result["second"] = retried(result, "second", lambda: z.click_bookmark(2))
    time.sleep(1)
    result["back"] = retried(result, "back", lambda: z.click_bookmark(1))
    result["again"] = []
    for _ in range(AGAIN):
        time.sleep(1)
        result["again"].append(retried(result, "again", lambda: z.click_bookmark(1)))
    return result


def zolanik_run(z):
    result = zolanik_clicks(z)
    for number in range(3, 6):
        z.desk().click(*LAYOUT.bookmark(number))
        time.sleep(0.3)
    z.desk().click(*LAYOUT.centre("BSearch"))
    time.sleep(0.3)
    z.type_address("typed")
    z.desk().click(*LAYOUT.centre("BGo"))
    result.update(seven_pages(z))
    z.stop()
    return result


def falkon_run(f):
    result = {"start": f.launch_settled()}
    result["typed"] = retried(result, "typed", lambda: f.open_typed("p1"))
    time.sleep(1)
    result["typed_again"] = []
    for _ in range(AGAIN):
        result["typed_again"].append(retried(result, "typed_again", lambda: f.open_typed("p1")))
        time.sleep(1)
    # A retry opens yet another tab: the address is typed into a new tab either way.
    result["new_tab"] = retried(result, "new_tab", lambda: f.open_typed("p2", new_tab=True))
    for page in PAGES[2:]:
        f.type_address(page, new_tab=True)
        xdotool("key", "Return")
        time.sleep(1)
    result.update(seven_pages(f))
    f.stop()
    return result


class Chromium(Program):
    FLAGS = CHROMIUM_FLAGS

    def command(self, page):
        extra = ["--no-sandbox"] if os.geteuid() == 0 else []
        return ["chromium", f"--user-data-dir={self.profile}", *self.FLAGS, *extra, f"--app={pages.url(page)}"]

    def start(self):
        self.profile = tempfile.mkdtemp(dir=self.work)
        self.process = subprocess.Popen(
            self.command("p1"), env=self.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL
        )


def chromium_run(c):
    result = {"start": c.launch()}
    for page in PAGES[1:]:
        subprocess.run(c.command(page), env=c.env, timeout=30, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        time.sleep(0.3)
    result.update(seven_pages(c))
    c.stop()
    return result


WITHOUT_HOLDING = "zolanik without paint holding"


def run_rounds(work):
    """Every program measured once a run, in turn, RUNS times."""
    env = program_environment(work)
    programs = [
        (Zolanik("zolanik", BUILD, work, env, pages, LAYOUT), zolanik_run),
        (
            Zolanik("zolanik through OpenGL", BUILD, work, dict(env, ZOLANIK_RENDERING="gpu"), pages, LAYOUT),
            zolanik_run,
        ),
        (Falkon("Falkon", BUILD, work, env, pages), falkon_run),
        (Chromium("Chromium --app", BUILD, work, env, pages), chromium_run),
    ]
    # What the engine's paint holding (the old page stays until the new one has painted content)
    # costs a reload; the clicks only.
    flags = (env.get("QTWEBENGINE_CHROMIUM_FLAGS", "") + " --disable-features=PaintHolding").strip()
    without_holding = Zolanik(WITHOUT_HOLDING, BUILD, work, dict(env, QTWEBENGINE_CHROMIUM_FLAGS=flags), pages, LAYOUT)
    samples = Samples()
    for run in range(RUNS):
        for program, measure in programs:
            pages.requests.clear()
            sample = measure(program)
            pages.requests.clear()
            if not isinstance(program, Chromium):
                idle = program.measure_idle()
                sample["pss_start"] = idle["pss_start"]
                sample["start_idle"] = idle["start"]
            samples.add(program.name, sample)
            print(f"run {run + 1} {program.name}: {sample}", flush=True)
        sample = zolanik_clicks(without_holding)
        without_holding.stop()
        samples.add(WITHOUT_HOLDING, sample)
        print(f"run {run + 1} {WITHOUT_HOLDING}: {sample}", flush=True)
    return samples, [program.name for program, _ in programs]


def report(samples, names):
    def med(name, key):
        return samples.median(name, *(("start", "start_idle") if key == "start" else (key,)))

    def held(name, key):
        return samples.held(name, *(("start", "start_idle") if key == "start" else (key,)))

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
        f"loaded anew) {med('zolanik', 'back'):.1f} ms; Chromium --app start to window shown "
        f"{med('Chromium --app', 'start'):.0f} ms; Falkon PSS with seven pages {med('Falkon', 'pss_seven'):.1f} MiB."
    )
    complete = {name: all(s["all_seven"] for s in samples.runs[name]) for name in names}
    lines.append(
        "All seven pages requested in every run: "
        + ", ".join(f"{name}: {'yes' if ok else 'NO'}" for name, ok in complete.items())
        + "."
    )
    lines.append("")
    lines.append(
        "zolanik told to draw through OpenGL (`ZOLANIK_RENDERING=gpu`; emulated on the processor here), same runs: "
        + ", ".join(
            f"{label} {med('zolanik through OpenGL', key):.1f} {unit}"
            for label, key, unit in (
                ("first bookmark", "first", "ms"),
                ("second", "second", "ms"),
                ("back", "back", "ms"),
                ("again", "again", "ms"),
                ("start", "start", "ms"),
                ("PSS 5 s after start", "pss_start", "MiB"),
                ("with seven pages", "pss_seven", "MiB"),
            )
        )
        + "."
    )
    lines.append("")
    lines.append(
        "zolanik with the engine's paint holding turned off "
        "(`QTWEBENGINE_CHROMIUM_FLAGS=--disable-features=PaintHolding`; not how it runs), same runs: "
        + ", ".join(
            f"{label} {med(WITHOUT_HOLDING, key):.1f} ms"
            for label, key in (("first bookmark", "first"), ("second", "second"), ("back", "back"), ("again", "again"))
        )
        + f" ({med(WITHOUT_HOLDING, 'again') / med('Falkon', 'typed_again'):.2f} of Falkon's again)."
    )
    return "\n".join(lines)


def main():
    global BUILD, RUNS, OUT
    BUILD = os.path.abspath(sys.argv[1])
    RUNS = int(sys.argv[2])
    OUT = sys.argv[3]
    LAYOUT.build = BUILD
    work = tempfile.mkdtemp(prefix="zolanik-compare-")
    samples, names = run_rounds(work)
    shutil.rmtree(work, ignore_errors=True)
    table = report(samples, names)
    print(table)
    with open(OUT, "w") as out:
        out.write(table + "\n")


if __name__ == "__main__":
    main()
