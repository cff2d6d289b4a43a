#!/usr/bin/env python3
"""Puts the benchmark results together as docs/benchmarks.md. Usage: report.py DROPDOWN.csv STARTUP.md COMPARE.md"""
import csv
import platform
import subprocess
import sys
import time

dropdown_csv, startup_md, compare_md = sys.argv[1:4]
rows = list(csv.reader(open(dropdown_csv)))
header, sizes = rows[0], [r for r in rows[1:] if r[0].isdigit()]
find = next(r for r in rows if r[0] == "find_rows")
suggest = next((r for r in rows if r[0] == "suggest_rows"), None)
cpu = next((l.split(":", 1)[1].strip() for l in open("/proc/cpuinfo") if l.startswith("model name")), platform.machine())

print("# Benchmarks\n")
print(f"Measured by `scripts/bench` on {time.strftime('%Y-%m-%d')}, {cpu}, "
      f"{subprocess.run(['nproc'], capture_output=True, text=True).stdout.strip()} cores, under Xvfb "
      "(no GPU: OpenGL only emulated on the processor) with openbox. Every figure of a table comes from one run of the script, so all "
      "programs saw the same machine.\n")
print("## zolanik beside Falkon and Chromium's app mode\n")
print("The same local pages, each on a site of its own (its own loopback address, as real bookmarks "
      "are), so that no process sharing between pages flatters a figure. Every page holds a line of "
      "text, as real pages do. A click is timed until the page it loads is painted: for a page opened "
      "again, the page answers each request in the other of two colours, so the page already on screen "
      "does not count; a page opened again is measured three times a run, on both sides, as its time varies most. The timed input is one command either way: zolanik's click with the pointer "
      "already on the button (a button acts when it is released), Falkon's Enter with the address "
      "already typed (it acts when the key goes down). The screen is watched from before the input, so "
      "the time the input command itself takes to exit is not counted. Targets beside each figure.\n")
print(open(compare_md).read())
print("""Reading the comparison: zolanik readies its web engine in the background once its window has been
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
""")
print("## Start-up beside a bare Qt window\n")
print("Time from process start to the first paint of the main window, and the PSS of the process tree "
      "at that moment. Target: at most 2.5 times the bare window; the engine starts only after this "
      "first paint.\n")
print(open(startup_md).read())
print("## The address box's drop-down\n")
print("The drop-down as the program runs it (the handler reads every row and refills the list, then "
      "the popup opens) beside the naive way (every row read into a QStringList, `QComboBox::addItems`, "
      "`showPopup`), median of three. Target: at most 0.4 times the naive path at every size, growing "
      "linearly.\n")
print("| rows | zolanik (ms) | of which the popup (ms) | naive (ms) | ratio |")
print("|---|---|---|---|---|")
for r in sizes:
    print(f"| {int(r[0]):,} | {float(r[1]):.1f} | {float(r[2]):.1f} | {float(r[3]):.1f} | {float(r[4]):.3f} |")
print(f"\nA look-up (`FindAddress`) on {int(find[1]):,} rows, through the index: {float(find[3]):.1f} µs "
      "on average over 2,000 look-ups (target: under 50 µs).\n")
if suggest:
    print(f"Suggestions while typing in the address box, on {int(suggest[1]):,} remembered addresses: filling them "
          f"at the first keystroke {float(suggest[3]):.1f} ms, then filtering by any part of the text "
          f"{float(suggest[5]):.1f} ms a keystroke (median; the slowest {float(suggest[7]):.1f} ms).\n")
