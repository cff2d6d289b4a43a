"""The shared-history part of docs/benchmarks.md, from bench/sharedhistory.py's JSON."""

import statistics


def _median(values):
    return statistics.median(values) if values else float("nan")


def _lines(runs, kind):
    return [line for run in runs for line in run if line[0] == kind]


def _met(ok):
    return "yes" if ok else "NO"


def _windows(figures):
    rows = figures["rows"]
    out = [
        f"**{rows:,} addresses, in db1.mdb and on the server** (the same addresses, each measurement "
        "in a process of its own, file and server interleaved run by run; the server is PostgreSQL 15 "
        "on this machine, reached through its Unix socket). From process start to the window shown; "
        "a key typed at once, timed until it is handled (the suggestions offer what is ready); the "
        "suggestion index complete, its size and the resident memory of the process then; one "
        "drop-down of every row once the index is complete. Targets: start within 1.1 times the "
        "file's, the first key within 16 ms, the drop-down within 100 ms.\n",
        "| store | window shown (ms) | first key (ms) | index complete (s) | index (MiB) | resident (MiB) | drop-down (ms) | rows listed |",
        "|---|---|---|---|---|---|---|---|",
    ]
    medians = {}
    for store in ("file", "server"):
        runs = figures[store]
        shown = _median([float(l[1]) for l in _lines(runs, "shown")])
        key = _median([float(l[1]) for l in _lines(runs, "firstkey")])
        indexed = _lines(runs, "indexed")
        dropdown = _lines(runs, "dropdown")
        medians[store] = (shown, key, _median([float(l[1]) for l in dropdown]))
        out.append(
            f"| {store} | {shown:.0f} | {key:.1f} | {_median([float(l[1]) / 1000 for l in indexed]):.1f} "
            f"| {_median([float(l[2]) / 2**20 for l in indexed]):.1f} | {_median([float(l[3]) for l in indexed]):.0f} "
            f"| {medians[store][2]:.1f} | {dropdown[0][2] if dropdown else '?'} |"
        )
    shown_ratio = medians["server"][0] / medians["file"][0]
    out.append("")
    out.append(
        f"Medians of {len(figures['server'])} runs. Server beside file at start: {shown_ratio:.2f}× "
        f"(target ≤ 1.1: {_met(shown_ratio <= 1.1)}); first key with the server "
        f"{medians['server'][1]:.1f} ms (≤ 16: {_met(medians['server'][1] <= 16)}); drop-down "
        f"{medians['server'][2]:.1f} ms (≤ 100: {_met(medians['server'][2] <= 100)})."
        + (f" Failed runs: {', '.join(figures['failed'])}." if figures["failed"] else "")
    )
    return out


def _desks(steady, restart):
    out = [
        "",
        f"**{steady['desks']} desks at once** (processes, each confirming 1,000 addresses of its own and "
        "1,000 that every desk confirms, as fast as it can: each address is written to the desk's "
        "queue on disk and synced, then sent to the server in batches) while one more desk watches its "
        "suggestions. Once with the server up throughout; once with it stopped at once (as a crash "
        "would) when half the rows are in, and started again two seconds later. The time from a "
        "desk's confirmation to the watching desk's suggestion is counted from the first desk that "
        "confirmed the address.\n",
        "| run | confirmed | rows on the server / expected | distinct | seconds | confirmed a second | rows a second | to another desk's suggestion (ms): median / 95th / slowest | none lost, none doubled |",
        "|---|---|---|---|---|---|---|---|---|",
    ]
    for name, run in (("server up", steady), ("server restarted", restart)):
        whole = run["rows"] == run["expected"] == run["distinct"] and run["seen"] == run["expected"]
        latency = run["latency_ms"]
        out.append(
            f"| {name} | {run['confirmed']:,} | {run['rows']:,} / {run['expected']:,} | {run['distinct']:,} "
            f"| {run['seconds']:.1f} | {run['confirmed'] / run['seconds']:.0f} | {run['rows'] / run['seconds']:.0f} "
            f"| {latency['median']:.0f} / {latency['p95']:.0f} / {latency['max']:.0f} | {_met(whole)} |"
        )
    return out


def shared_history_section(results):
    gaps = results["stall_gaps_ms"]
    out = ["## The shared history on a server\n"]
    if results.get("measured_apart"):
        out += [f"This section's figures were {results['measured_apart']}.\n"]
    out += _windows(results["windows"])
    out += _desks(results["steady"], results["restart"])
    out += [
        "",
        "**A link gone silent**: the window on the server through a loopback proxy of the benchmark's "
        "own, which, once the history is read, holds every byte with the connections left open (as a "
        "cable pulled between two switches); then three addresses typed at 25 keys a second and "
        "confirmed with GO!. The longest time the window's event loop went without turning: "
        f"{max(gaps) if gaps else float('nan'):.0f} ms at most, {_median(gaps):.0f} ms median, over "
        f"{len(gaps)} runs (target under 50 ms: {_met(bool(gaps) and max(gaps) < 50)}).",
        "",
        "What one server carries, and how an office grows past one, is in [shared-history.md](shared-history.md).",
        "",
    ]
    return "\n".join(out)
