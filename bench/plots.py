#!/usr/bin/env python3
"""Draws the pictures of docs/benchmarks.md: the first click against the round trip, and a key's time
in the address box against the number of addresses. Run with Debian's python3 (python3-matplotlib).
Usage: plots.py ADDRESSBOX.json NETWORK.json OUT_FOLDER NETWORK_PICTURE   (ADDRESSBOX.json "-": only the
first click)"""
import json
import os
import sys

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt

from networkreport import floor_ms, loaded


def first_click(figures, path):
    samples, trips = loaded(figures)
    trips = [rtt for rtt in trips if rtt != "0"]
    x = [int(rtt) for rtt in trips]
    figure, axes = plt.subplots(figsize=(7, 4.2), dpi=100)
    for label, values, style in (
        ("zolanik, pointer resting", [samples.median(r, "first_resting") for r in trips], "o-"),
        ("zolanik, 2 s after start", [samples.median(r, "first") for r in trips], "s-"),
        ("Falkon, address typed", [samples.median(r, "falkon_typed") for r in trips], "^-"),
        ("the network's floor", [floor_ms(samples, r) for r in trips], "k--"),
    ):
        axes.plot(x, values, style, label=label)
    axes.set_xlabel("round trip (ms)")
    axes.set_ylabel("input to page painted (ms)")
    axes.set_xticks(x)
    axes.set_ylim(bottom=0)
    axes.grid(alpha=0.3)
    axes.legend()
    axes.set_title(f"The first click over HTTPS (median of {figures['runs']} runs)")
    figure.tight_layout()
    figure.savefig(path)


def key_times(results, path):
    sizes = sorted(results["sizes"], key=int)
    figure, axes = plt.subplots(figsize=(7, 4.2), dpi=100)
    for variant, label, style in (("zolanik", "zolanik", "o-"), ("naive", "the naive way", "s--")):
        medians = []
        for size in sizes:
            keys = sorted(
                float(line[2]) for run in results["sizes"][size]["typing"][variant] for line in run if line[0] == "key"
            )
            medians.append(keys[len(keys) // 2] if keys else float("nan"))
        axes.plot([int(s) for s in sizes], medians, style, label=label)
    axes.axhline(16, color="grey", linestyle=":", label="target (16 ms)")
    axes.set_xscale("log")
    axes.set_yscale("log")
    axes.set_xlabel("addresses remembered")
    axes.set_ylabel("a key, to its suggestions drawn (ms, median)")
    axes.grid(alpha=0.3, which="both")
    axes.legend()
    axes.set_title("Typing into the address box")
    figure.tight_layout()
    figure.savefig(path)


def main():
    addressbox_json, network_json, out, picture = sys.argv[1:5]
    if addressbox_json != "-":
        key_times(json.load(open(addressbox_json)), os.path.join(out, "addressbox-keys.png"))
    first_click(json.load(open(network_json)), os.path.join(out, picture))


if __name__ == "__main__":
    main()
