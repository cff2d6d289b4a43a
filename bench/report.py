#!/usr/bin/env python3
"""Puts the benchmark results together as docs/benchmarks.md: every section from the first folder's
results (one scripts/bench run on one release), and the comparison, the first click on a network and
the connection probe of each further folder (another release's run) beside that release's own.
Usage: report.py RESULTS_DIR [OTHER_RELEASE_RESULTS_DIR...]
A folder holds addressbox.json, startup.md, compare.md, wayland.md, bigsettings.md, shared.json,
connectahead.md, network.json and release.txt (the release, the date and the machine); a further
release's folder may hold only compare.md, connectahead.md, network.json and release.txt
(scripts/bench --engine), and why.md, what was found of why a figure is worse than the release's
before."""
import json
import os
import sys

from networkreport import network_section
from sharedreport import shared_history_section


def result(folder, name):
    return os.path.join(folder, name)


def release_of(folder):
    return open(result(folder, "release.txt")).read().strip()


def median(values):
    values = sorted(values)
    if not values:
        return float("nan")
    mid = len(values) // 2
    return values[mid] if len(values) % 2 else (values[mid - 1] + values[mid]) / 2


def lines_of(run, kind):
    return [line for line in run if line[0] == kind]


def met(ok):
    return "yes" if ok else "NO"


def long_addresses_section(figures):
    """zolanik over a million addresses of about 500 bytes each: memory and the first suggestion."""
    first = [float(l[1]) / 1000 for run in figures["first"] for l in lines_of(run, "first")]
    indexed = [l for run in figures["first"] for l in lines_of(run, "indexed")]
    keys = [float(l[2]) for run in figures["typing"] for l in lines_of(run, "key")]
    built = median([float(l[1]) / 1000 for l in indexed])
    index_mib = median([float(l[2]) / 2**20 for l in indexed])
    own_mib = median([float(l[3]) / 2**20 for l in indexed])
    resident = median([float(l[4]) for l in indexed])
    ratio = index_mib / own_mib
    out = [
        "",
        f"**{figures['rows']:,} long addresses** (about 500 bytes each: a search pasted with its "
        "tracking parameters and a session token in both letter cases, each address of its own). "
        "The first suggestion: `site4` typed as soon as the window is shown, timed until a "
        "suggestion is offered (the newest 20,000 addresses are indexed first; text typed before "
        "they are is offered its suggestions once they are). Then the whole index, its size beside "
        "the addresses' own bytes (UTF-8), and the resident memory of the whole process once it is "
        "built. Targets: the first suggestion within 10 s, the index within 1.2 times the "
        "addresses' bytes. The row before is the same corpus measured once on this machine on "
        "2026-12-16 with the index as it was then (each address in mixed case kept a second time "
        "as UTF-16, words indexed 160 bytes in; text typed before the index was ready had no "
        "suggestions until another key).\n",
        "| index | first suggestion (s) | index complete (s) | index (MiB) | addresses (MiB) | index / addresses | resident (MiB) | key (ms), median / slowest | targets met |",
        "|---|---|---|---|---|---|---|---|---|",
    ]
    if figures["rows"] == 1000000:
        out.append("| before | none until another key | 61.2 | 1598.1 | 476.8 | 3.35 | 1742.5 | | NO |")
    out += [
        f"| now | {median(first):.1f} (n={len(first)}) | {built:.1f} | {index_mib:.1f} | {own_mib:.1f} | "
        f"{ratio:.2f} | {resident:.1f} | {median(keys):.2f} / {max(keys, default=float('nan')):.1f} "
        f"(n={len(keys)}) | {met(median(first) <= 10 and ratio <= 1.2)} |",
        "",
        "A key over these addresses is quick while a host or a word near the start begins with the "
        f"text; other text (`page-`, `html?x`) is looked for through all {own_mib:.0f} MiB of text, "
        "which is where the slowest key comes from.",
    ]
    if figures["failed"]:
        out.append("Failed measurements: " + ", ".join(figures["failed"]) + ".")
    return "\n".join(out)


def addressbox_section(results):
    """The address box's tables: the drop-down, then typing with suggestions, beside the naive way."""
    out = ["## The address box over a long history\n"]
    if results.get("measured_apart"):
        out.append(f"This section's figures were {results['measured_apart']}.\n")
    out += [
        "Each measurement in a process of its own, zolanik and the naive way interleaved run by run "
        "(`bench/addressbox.py`), on addresses spread over 9,973 hosts, each address of its own, as "
        "years of typing leave them. Medians; each cell says how many runs it holds.\n",
        "![A key's time against the number of addresses, zolanik beside the naive way](addressbox-keys.png)\n",
        "**Drop-down.** zolanik as it runs (the drop-down handler runs the list statement afresh, the "
        "list opens) beside the naive way (every row read into a `QStringList`, `QComboBox::addItems`, "
        "`showPopup`). Memory: resident memory added by opening the list. Targets: at most 100 ms "
        "and 50 MB added at 1,000,000 rows.\n",
        "| rows | zolanik (ms) | added (MiB) | naive (ms) | added (MiB) | ratio | targets met |",
        "|---|---|---|---|---|---|---|",
    ]
    for size, figures in results["sizes"].items():
        ours = [[float(l[1]), float(l[2])] for run in figures["dropdown"]["zolanik"] for l in lines_of(run, "dropdown")]
        naive = [[float(l[1]), float(l[2])] for run in figures["dropdown"]["naive"] for l in lines_of(run, "dropdown")]
        ms, mib = median([o[0] for o in ours]), median([o[1] for o in ours])
        nms, nmib = median([n[0] for n in naive]), median([n[1] for n in naive])
        out.append(
            f"| {int(size):,} | {ms:.1f} (n={len(ours)}) | {mib:.1f} | {nms:.1f} (n={len(naive)}) | "
            f"{nmib:.1f} | {ms / nms:.3f} | {met(ms <= 100 and mib <= 50)} |"
        )
    out += [
        "",
        "**Typing.** Keys typed into the box, each timed until its suggestions are ready and drawn "
        "(the key's handling and the event loop's work after it): a host's beginning (`site42`), a "
        "word's (`page-12`), text inside words (`ample.org/p`) and text nothing holds (`html?x`, "
        "`aple`: every address looked at). The naive way is the one the program had: every row read "
        "into a completer over a `QStringList` at the first key, filtered by any part of the text "
        "(it stops after a minute of keys; n says how many were timed). The longest event-loop gap "
        "is measured while six keys are typed 40 ms apart, at once after the window is shown "
        "(zolanik's index still being built) and again later. Targets: a key within 16 ms (median), "
        "no gap over 50 ms.\n",
        "| rows | zolanik: key (ms), median / slowest | gap at start / later (ms) | naive: key (ms), median / slowest | naive gap at start / later (ms) | targets met |",
        "|---|---|---|---|---|---|",
    ]
    for size, figures in results["sizes"].items():
        cells = []
        for variant in ("zolanik", "naive"):
            runs = figures["typing"][variant]
            keys = [float(l[2]) for run in runs for l in lines_of(run, "key")]
            start = [float(l[2]) for run in runs for l in lines_of(run, "burst") if l[1] == "at-start"]
            later = [float(l[2]) for run in runs for l in lines_of(run, "burst") if l[1] == "later"]
            cells.append((keys, start, later))
        (keys, start, later), (nkeys, nstart, nlater) = cells
        ok = median(keys) <= 16 and max(start + later, default=1e9) <= 50
        out.append(
            f"| {int(size):,} | {median(keys):.2f} / {max(keys, default=float('nan')):.2f} (n={len(keys)}) | "
            f"{median(start):.1f} / {median(later):.1f} | "
            f"{median(nkeys):.1f} / {max(nkeys, default=float('nan')):.1f} (n={len(nkeys)}) | "
            f"{median(nstart):.1f} / {median(nlater):.1f} | {met(ok)} |"
        )
    out += [
        "",
        "**The index behind the suggestions** (zolanik; built on a thread of its own at idle "
        "priority once the window is shown, the newest 20,000 addresses first; until it is complete, "
        "what is ready is offered):\n",
        "| rows | built after (s) | index (MiB) | resident memory added from showing the window to the index built (MiB) | suggestions offered at the first key after start |",
        "|---|---|---|---|---|",
    ]
    for size, figures in results["sizes"].items():
        runs = figures["typing"]["zolanik"]
        index = [l for run in runs for l in lines_of(run, "index")]
        offered = [l[1] == "1" for run in runs for l in lines_of(run, "offered-at-start")]
        out.append(
            f"| {int(size):,} | {median([float(l[1]) / 1000 for l in index]):.1f} | "
            f"{median([float(l[2]) / 2**20 for l in index]):.1f} | {median([float(l[3]) for l in index]):.1f} | "
            f"{sum(offered)} of {len(offered)} runs |"
        )
    failed = [f"{size}: {what}" for size, figures in results["sizes"].items() for what in figures["failed"]]
    out.append(
        "\nFailed measurements (retried once, then left out of the medians): " + (", ".join(failed) or "none") + "."
    )
    if "long" in results:
        out.append(long_addresses_section(results["long"]))
    largest, figures = list(results["sizes"].items())[-1]
    if figures.get("find"):
        us = float(figures["find"][0][1])
        out.append(
            f"\nA look-up (`FindAddress`) on {int(largest):,} rows, through the index: {us:.1f} µs on "
            f"average over 2,000 look-ups (target: under 50 µs).\n"
        )
    return "\n".join(out)


def comparison_rows(folder):
    """The comparison table's rows: measure -> (zolanik's figure, the other program, its figure,
    the ratio, whether the target is met)."""
    rows = {}
    for line in open(result(folder, "compare.md")):
        cells = [cell.strip() for cell in line.strip().strip("|").split("|")]
        if len(cells) == 7 and cells[1][:1].isdigit():
            rows[cells[0]] = (float(cells[1].split()[0]), cells[2], float(cells[3].split()[0]), cells[4], cells[6])
    return rows


def worse_on_later_release(earlier, later):
    """Says which of zolanik's figures are higher on the later release, beside the other program's
    change on the same engine: a row that got worse is never left without a word."""
    name_of = {folder: release_of(folder).split(",")[0] for folder in (earlier, later)}
    before, after = comparison_rows(earlier), comparison_rows(later)
    worse = [measure for measure in after if measure in before and after[measure][0] > before[measure][0]]
    if not worse:
        return f"No figure of zolanik's is higher on {name_of[later]} than on {name_of[earlier]}.\n"

    def growth(old, new):
        return f"{(new / old - 1) * 100:+.0f} %"

    facts = [
        f"{measure}: {before[measure][0]:g} → {after[measure][0]:g} ({growth(before[measure][0], after[measure][0])}), "
        f"{after[measure][1]} {before[measure][2]:g} → {after[measure][2]:g} ({growth(before[measure][2], after[measure][2])}); "
        f"ratio {after[measure][3]}, target met: {after[measure][4]}"
        for measure in worse
    ]
    memory = all("MiB" in measure for measure in worse)
    why = (
        "Each is memory: the newer engine's processes are larger, and so are those of the programs "
        "beside zolanik on the same engine."
        if memory
        else "Among them is a time, which this report cannot explain: look at it before relying on " "the figure."
    )
    return f"Higher on {name_of[later]} than on {name_of[earlier]}: " + "; ".join(facts) + f". {why}\n"


def print_each_release(folders, name):
    """Prints each folder's table of that name, under its release when there are several."""
    for folder in folders:
        if len(folders) > 1:
            print(f"### {release_of(folder)}\n")
        print(open(result(folder, name)).read())


READING_THE_COMPARISON = """Reading the comparison: zolanik readies its web engine in the background once its window has been
painted (the module, the profile, and one hidden view whose renderer process is already running), so
the first click finds the engine started. After a pane takes the ready view, the next is readied once
that pane's page has loaded: one spare at a time. Here, as on any display without direct rendering,
zolanik draws in software from the start and loads no GL driver; Falkon and Chromium draw through
OpenGL emulated on the processor (their default). On a machine with a GPU zolanik draws through OpenGL,
its window made with the GPU surface web content needs; the OpenGL line under the table measures that
path here, where OpenGL is emulated, so it shows an upper bound of what that path costs.

A page opened again is mostly the engine's own time, the same engine as Falkon's: the click reaches
the page within a few milliseconds and its request leaves a few milliseconds later; then the engine
takes some 20 ms from the answer to the page parsed, and keeps the old page on screen until the new
one has painted content (its paint holding), which costs about a frame more. The paint-holding line
under the table measures that cost; zolanik keeps it on, as the engine has it by default, so a
page opened again never flashes blank before its content.
"""


BEHIND = """Seven web applications open all day, one in sight: zolanik's seven panes beside Chromium and Falkon with
the same pages in seven tabs of one window, in turn, every page a site of its own (bench/background.py).
CPU time and wake-ups (context switches of every thread) of the whole process tree, the program and
every engine process, over 60 s. Busy pages behind: a canvas driven by requestAnimationFrame, a CSS
animation with a 10 ms timer, a page polling its server every 500 ms, a muted video the page started
(served in byte ranges, as web servers serve media), two static pages; a static page in front, shown
last. Targets, as ratios to Chromium in the same run: busy pages behind at most 1.0 the first minute
and 2.0 after six minutes, the floor (seven static pages) at most 1.5.

A collapsed pane's page reads "hidden", as a background tab's does, and the engine throttles it by its
own rules: its timers to one run a second, after five minutes to one a minute, a hidden muted video
paused; a page playing sound plays on. A collapsed pane's page is given one pixel, hidden by its
pane's zero size, rather than 0 x 0: once six or more pages have painted (seven panes make seven),
pages of 0 x 0 keep the browser process's display compositor (VizCompositorThread) waking 60 times a
second for good, whether their views are hidden or shown, the window minimised or not, most likely
for the pages whose frames the engine dropped (it keeps five); at one pixel it rests. Falkon, seven
tabs on the same engine, shows the same ticking after six minutes.
A canvas animating in front costs zolanik more than Chromium in two places: the program's own
thread, where Qt puts each frame of the engine on the window in software, and the renderer's tile
workers, rasterising the page's tiles, which Chromium's renderer does not spend here; the rest (the
renderer's main and compositor threads, the display compositor) costs both about the same on
Debian 12. On Debian 13 (6.8) the canvas costs zolanik some 14 s a minute, 8 of them in the display
compositor of its own process (Chromium's, in its GPU process, about 1 s).
"""


def path_looks_section(folder):
    """The cost of asking whether a path answers (a network folder that may hang), the former thread
    a look beside the one looking thread, from pathprobe.txt."""
    figures = {}
    for line in open(result(folder, "pathprobe.txt")):
        parts = line.strip().split(",")
        if len(parts) == 3:
            figures[(parts[0], parts[1])] = "%.*f" % (1 if parts[0] == "look" else 3, float(parts[2]))
    rows = [
        "| | a thread each look (former) | one looking thread |",
        "|---|---|---|",
        "| one look at a local file, median µs | %s | %s |"
        % (figures.get(("look", "former"), "?"), figures.get(("look", "kept"), "?")),
        "| a bookmark's click (panes that open nothing), median ms | %s | %s |"
        % (figures.get(("click", "former"), "?"), figures.get(("click", "kept"), "?")),
    ]
    return (
        "## Looking whether a folder answers\n\n"
        "Every read of `ai.ini` and db1.mdb first asks whether its folder answers within a limit, so "
        "that a file server that hangs never holds the window; a click asks several times. The same "
        "program built with the former looks (a thread started for each) and with the one long-lived "
        "looking thread, interleaved in one run (bench/bench_pathprobe.cpp): 1,000 looks a round over "
        "31 rounds, and 11 processes of each clicking 201 times.\n\n" + "\n".join(rows) + "\n"
    )


def main(folders):
    """Prints the document: every section from the first folder, the comparison, the first click and
    the connection probe of each."""
    first = folders[0]
    print("# Benchmarks\n")
    print(
        "Measured by `scripts/bench` under Xvfb (no GPU: OpenGL only emulated on the processor) with openbox, "
        "each release's figures in one run of the script (`scripts/bench --debian 13` in a Debian 13 system on "
        "the same machine; for Debian 13 with the engine of its backports and for testing, `--backports` and "
        "`--debian 14`, only what the engine decides: `--engine`), so all programs of a table saw the same machine: "
        + "; ".join(release_of(folder) for folder in folders)
        + ". Sections without a release named are of "
        + release_of(first).split(",")[0]
        + ".\n"
    )
    print("## zolanik beside Falkon and Chromium's app mode\n")
    print(
        "The same local pages, each on a site of its own (its own loopback address, as real bookmarks "
        "are), so that no process sharing between pages flatters a figure. Every page holds a line of "
        "text, as real pages do. A click is timed until the page it loads is painted: for a page opened "
        "again, the page answers each request in the other of two colours, so the page already on screen "
        "does not count; a page opened again is measured three times a run, on both sides, as its time varies most. The timed input is one command either way: zolanik's click with the pointer "
        "already on the button (a button acts when it is released), Falkon's Enter with the address "
        "already typed (it acts when the key goes down). The screen is watched from before the input, so "
        "the time the input command itself takes to exit is not counted. Targets beside each figure.\n"
    )
    print_each_release(folders, "compare.md")
    # Each release beside the one before it, its engine the next older, with what was found of why
    # (a folder's why.md, written after looking at its figures).
    for earlier, later in zip(folders, folders[1:]):
        print(worse_on_later_release(earlier, later))
        if os.path.exists(result(later, "why.md")):
            print(open(result(later, "why.md")).read())
    print(READING_THE_COMPARISON)
    measured_behind = [folder for folder in folders if os.path.exists(result(folder, "background.md"))]
    if measured_behind:
        print("## Pages kept behind\n")
        print(BEHIND)
        print_each_release(measured_behind, "background.md")
    print("## Start-up beside a bare Qt window\n")
    print(
        "Time from process start to the first paint of the main window, and the PSS of the process tree "
        "at that moment. Target: at most 2.5 times the bare window; the engine starts only after this "
        "first paint.\n"
    )
    print(open(result(first, "startup.md")).read())
    print("## Start-up on X11 and Wayland, drawing in software\n")
    print(
        "The same program and files, interleaved: on X11 (Xvfb), and under two Wayland compositors of "
        "our own, both drawing with pixman. Weston, like GNOME, leaves the frames of windows (title bar, "
        "close button) to the program; Qt 6.4 draws them only through a GL buffer integration, which "
        "loads Mesa's GL driver, so there the driver stays: without it windows would have no frame. Sway, "
        "like KDE Plasma, draws the frames itself; there the program tells Qt's Wayland plugin to load "
        "no GL integration, and no driver is loaded.\n"
    )
    print(open(result(first, "wayland.md")).read())
    print("## Start-up with a 50 MB bookmark\n")
    print(
        "An ai.ini whose bookmark 1 holds one 50 MB value, as a clumsy paste makes it, beside the usual "
        "file, interleaved. The file is read in pieces of 1 MiB; of a line longer than the longest "
        "address (2 MiB) and some room for its key, only that much is held and decoded, the rest is "
        "scanned for its length and encoding and dropped. The reading is checked at every read of a value "
        "(eleven at each reset of the view, two resets before the first paint) and done again only when "
        "the file changed; a click on that bookmark is refused with a message giving its length.\n"
    )
    print(open(result(first, "bigsettings.md")).read())
    print(addressbox_section(json.load(open(result(first, "addressbox.json")))))
    print(shared_history_section(json.load(open(result(first, "shared.json")))))
    for folder in folders:
        release = release_of(folder).split(",")[0]
        picture = "network-first-click-" + release.lower().replace(" ", "") + ".png"
        print(network_section(json.load(open(result(folder, "network.json"))), picture, release))
    print("## Connections ahead of the click\n")
    print(
        "Whether the engine opens a site's connection before a request when a page hints at it "
        '(`<link rel="preconnect">`, `<link rel="dns-prefetch">`), as a browser does: an HTTPS site of '
        "the benchmark's own counts what reaches it (bench/connectahead.py). What it means for the "
        "first click is in [connect-ahead.md](connect-ahead.md).\n"
    )
    print_each_release(folders, "connectahead.md")
    if os.path.exists(result(first, "pathprobe.txt")):
        print(path_looks_section(first))


if __name__ == "__main__":
    main(sys.argv[1:])
