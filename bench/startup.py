#!/usr/bin/env python3
"""Start-up of zolanik beside a bare Qt window of the same size, measured in one run.

For each program: time from process start to the first paint of its window, and the PSS of the
whole process tree at that moment (and how many web renderer processes exist then).
Usage: startup.py BUILD_DIR [RUNS]   (needs a display: run under xvfb-run)
"""
import os
import re
import shutil
import statistics
import subprocess
import sys
import time

from samples import once_more
from workfolder import bookmarks, working_folder


def probe(command, cwd, env=None):
    """(ms to the first paint, PSS MiB then, renderer processes, GL driver loaded); None if it failed."""
    start = time.monotonic_ns()
    try:
        done = subprocess.run(command, cwd=cwd, env=env, capture_output=True, text=True, timeout=60)
    except subprocess.TimeoutExpired:
        return None
    match = re.search(r"shown_ns=(\d+) pss_kib=(\d+) renderers=(\d+) gl_driver=(\d)", done.stdout)
    if not match:
        print(f"{command[0]} reported nothing:\n{done.stdout}\n{done.stderr}", file=sys.stderr)
        return None
    shown, pss, renderers, gl = (int(g) for g in match.groups())
    return (shown - start) / 1e6, pss / 1024, renderers, bool(gl)


def interleaved(runs, cases):
    """Probes each case (name -> (command, folder, environment or None)) runs times, the cases taking
    turns so that all see the same machine. A failed measurement is retried once and counted.
    Returns the samples and the failures by name."""
    results = {name: [] for name in cases}
    failed = {name: 0 for name in cases}
    for _ in range(runs):
        for name, (command, cwd, env) in cases.items():

            def note_failure(name=name):
                failed[name] += 1

            sample = once_more(lambda: probe(command, cwd, env), note_failure)
            if sample is not None:
                results[name].append(sample)
    return results, failed


def main():
    build = os.path.abspath(sys.argv[1])
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 10
    work = working_folder(build, bookmarks(["http://127.0.0.1:9/"], "http://127.0.0.1:9/"))
    programs = {
        "zolanik": [os.path.join(build, "bench/startup_probe")],
        "bare Qt window": [os.path.join(build, "bench/bare_window_probe")],
    }
    results, failed = interleaved(runs, {name: (command, work, None) for name, command in programs.items()})
    shutil.rmtree(work)
    if not all(results.values()):
        sys.exit(f"no measurement taken: {failed}")

    rows = {}
    for name, samples in results.items():
        rows[name] = (
            statistics.median(s[0] for s in samples),
            statistics.median(s[1] for s in samples),
            max(s[2] for s in samples),
            f"{len(samples)} ({failed[name]})",
        )
    ours, bare = rows["zolanik"], rows["bare Qt window"]
    print(
        "| program | runs measured (failed) | start-up to window shown (ms, median) | PSS of process tree (MiB) "
        "| renderer processes |"
    )
    print("|---|---|---|---|---|")
    for name, (ms, mib, renderers, held) in rows.items():
        print(f"| {name} | {held} | {ms:.0f} | {mib:.1f} | {renderers} |")
    print(f"| ratio zolanik / bare | | {ours[0] / bare[0]:.2f} | {ours[1] / bare[1]:.2f} | |")


if __name__ == "__main__":
    main()
