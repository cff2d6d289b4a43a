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

BUILD, RUNS, OUT = os.path.abspath(sys.argv[1]), int(sys.argv[2]), sys.argv[3]
SIZES = [int(s) for s in sys.argv[4].split(",")] if len(sys.argv) > 4 else [10000, 100000, 1000000]
LONG_ROWS = int(sys.argv[5]) if len(sys.argv) > 5 else 1000000
PROGRAM = os.path.join(BUILD, "bench", "bench_addressbox")
ENV = dict(os.environ, QT_QPA_PLATFORM="offscreen")


def measure(folder, *args):
    """One measurement in a fresh process; its lines as lists of fields. A failed run is retried
    once and, failing again, reported as failed, never dropped in silence."""
    for _ in range(2):
        done = subprocess.run([PROGRAM, *args], cwd=folder, env=ENV, capture_output=True, text=True, timeout=900)
        if done.returncode == 0:
            return [line.split(",") for line in done.stdout.splitlines() if line]
        print(f"  {' '.join(args)} failed ({done.returncode}): {done.stderr.strip()[-300:]}", file=sys.stderr)
    return None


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


main()
