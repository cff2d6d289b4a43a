#!/usr/bin/env python3
"""zolanik's start-up, drawing in software, on X11 and under two Wayland compositors, measured in one
run, interleaved: time from process start to the first paint of the main window, the PSS of the
process tree at that moment, and whether Mesa's GL driver is loaded then. Under Weston the window's
frame is Qt's own, which Qt 6.4 draws only through GL; Sway draws the frames of its windows.
Usage: wayland.py BUILD_DIR RUNS   (needs the X display: run under xvfb-run)
"""
import os
import shutil
import statistics
import sys

from compositors import Sway, Weston
from startup import interleaved
from workfolder import bookmarks, working_folder


def main():
    build = os.path.abspath(sys.argv[1])
    runs = int(sys.argv[2])
    work = working_folder(build, bookmarks(["http://127.0.0.1:9/"], "http://127.0.0.1:9/"))
    weston, sway = Weston("headless"), Sway()
    sessions = {
        "X11 (Xvfb)": dict(os.environ, QT_QPA_PLATFORM="xcb"),
        "Wayland, Weston (frames drawn by Qt)": weston.client_env(),
        "Wayland, Sway (frames drawn by the compositor)": sway.client_env(),
    }
    command = [os.path.join(build, "bench/startup_probe")]
    try:
        results, failed = interleaved(runs, {name: (command, work, env) for name, env in sessions.items()})
    finally:
        weston.stop()
        sway.stop()
        shutil.rmtree(work)

    print(
        "| session | runs measured (failed) | start-up to window shown (ms, median) | "
        "PSS of process tree (MiB, median) | GL driver loaded |"
    )
    print("|---|---|---|---|---|")
    for name, samples in results.items():
        if not samples:
            print(f"| {name} | 0 ({failed[name]}) | - | - | - |")
            continue
        loaded = sum(1 for s in samples if s[3])
        print(
            f"| {name} | {len(samples)} ({failed[name]}) | {statistics.median(s[0] for s in samples):.0f} | "
            f"{statistics.median(s[1] for s in samples):.1f} | in {loaded} of {len(samples)} runs |"
        )


if __name__ == "__main__":
    main()
