#!/usr/bin/env python3
"""Start-up with an ai.ini whose bookmark 1 holds one 50 MB value (a clumsy paste) beside the usual
ai.ini, interleaved in one run: time from process start to the first paint of the main window.
Target: at most 1.5 times the usual.
Usage: bigsettings.py BUILD_DIR RUNS   (needs a display: run under xvfb-run)
"""
import os
import shutil
import statistics
import sys

from startup import interleaved
from workfolder import working_folder

PASTE_BYTES = 50_000_000


def folder(build, bookmark1):
    return working_folder(
        build, b"[Today]\nB1=" + bookmark1 + b"\nB2=http://127.0.0.1:9/two\n[Search]\nA=http://127.0.0.1:9/\n"
    )


def main():
    build = os.path.abspath(sys.argv[1])
    runs = int(sys.argv[2])
    folders = {
        "usual ai.ini": folder(build, b"http://127.0.0.1:9/one"),
        "bookmark 1 holds 50 MB": folder(build, b"http://127.0.0.1:9/" + b"x" * PASTE_BYTES),
    }
    command = [os.path.join(build, "bench/startup_probe")]
    samples, failed = interleaved(runs, {name: (command, work, None) for name, work in folders.items()})
    results = {name: [sample[0] for sample in taken] for name, taken in samples.items()}
    for work in folders.values():
        shutil.rmtree(work)
    print("| ai.ini | runs measured (failed) | start-up to window shown (ms, median) |")
    print("|---|---|---|")
    for name, samples in results.items():
        median = f"{statistics.median(samples):.0f}" if samples else "-"
        print(f"| {name} | {len(samples)} ({failed[name]}) | {median} |")
    usual, big = (results[name] for name in folders)
    if usual and big:
        ratio = statistics.median(big) / statistics.median(usual)
        print(f"| ratio | | {ratio:.2f} (target: at most 1.5; {'met' if ratio <= 1.5 else 'NOT met'}) |")


if __name__ == "__main__":
    main()
