#!/usr/bin/env python3
"""The address box over 10,000, 100,000 and 1,000,000 remembered addresses, zolanik beside the naive
way, each measurement in a process of its own and the two ways interleaved run by run, so that both
see the same machine and the same file cache; then zolanik alone over 1,000,000 long addresses (about
500 bytes each, pasted queries with tokens in both letter cases). Writes the raw figures as JSON.
Usage: addressbox.py BUILD_DIR RUNS OUT.json [SIZES [LONG_ROWS]]"""
import json
import os
import subprocess
import sys
import tempfile

from samples import measured

BUILD = RUNS = OUT = SIZES = LONG_ROWS = PROGRAM = None  # from the command line: see main()
ENV = dict(os.environ, QT_QPA_PLATFORM="offscreen")


def measure(folder, *args):
    return measured([PROGRAM, *args], folder, ENV)


def long_addresses():
    """The first suggestion after start (a host's beginning typed at once), the index once complete
    and keys typed then, over long addresses."""
    folder = tempfile.mkdtemp(prefix="zolanik-bench-long-")
    measure(folder, "fill", str(LONG_ROWS), "long")
    figures = {"rows": LONG_ROWS, "first": [], "typing": [], "failed": []}
    for run in range(RUNS):
        for kind, args in (("first", ["first", "site4"]), ("typing", ["typing", "zolanik"])):
            print(f"{LONG_ROWS:,} long rows, run {run + 1}/{RUNS}: {kind}", file=sys.stderr)
            lines = measure(folder, *args)
            if lines is None:
                figures["failed"].append(kind)
            else:
                figures[kind].append(lines)
    subprocess.run(["rm", "-rf", folder])
    return figures


def main():
    global BUILD, RUNS, OUT, SIZES, LONG_ROWS, PROGRAM
    BUILD, RUNS, OUT = os.path.abspath(sys.argv[1]), int(sys.argv[2]), sys.argv[3]
    SIZES = [int(s) for s in sys.argv[4].split(",")] if len(sys.argv) > 4 else [10000, 100000, 1000000]
    LONG_ROWS = int(sys.argv[5]) if len(sys.argv) > 5 else 1000000
    PROGRAM = os.path.join(BUILD, "bench", "bench_addressbox")
    results = {"runs": RUNS, "sizes": {}}
    for size in SIZES:
        folder = tempfile.mkdtemp(prefix=f"zolanik-bench-{size}-")
        measure(folder, "fill", str(size))
        figures = {"dropdown": {"zolanik": [], "naive": []}, "typing": {"zolanik": [], "naive": []}, "failed": []}
        for run in range(RUNS):
            for variant in ("zolanik", "naive"):
                for kind in ("dropdown", "typing"):
                    print(f"{size:,} rows, run {run + 1}/{RUNS}: {kind}, {variant}", file=sys.stderr)
                    lines = measure(folder, kind, variant)
                    if lines is None:
                        figures["failed"].append(f"{kind} {variant}")
                    else:
                        figures[kind][variant].append(lines)
        figures["find"] = measure(folder, "find")
        results["sizes"][str(size)] = figures
        subprocess.run(["rm", "-rf", folder])
    results["long"] = long_addresses()
    with open(OUT, "w") as f:
        json.dump(results, f)


if __name__ == "__main__":
    main()
