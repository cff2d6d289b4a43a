#!/usr/bin/env python3
"""The shared history on a PostgreSQL server of the benchmark's own, beside db1.mdb:
- a million addresses in each store: the window from start, the first key, the suggestions' index
  and the drop-down, file and server interleaved run by run, each in a process of its own;
- ten desks (processes) confirming 1,000 addresses of their own and 1,000 they share, as fast as
  they can, while another desk watches its suggestions: once with the server up throughout (adds a
  second, the time from a confirmation to another desk's suggestion), once with the server stopped
  and started again in the middle (every address on the server once, none lost, none doubled);
- the longest event-loop gap while a user types and confirms over a link that went silent.
Writes the raw figures as JSON. Usage: sharedhistory.py BUILD_DIR RUNS OUT.json [ROWS [DESKS]]"""
import json
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import threading
import time

from samples import measured

BUILD = RUNS = OUT = ROWS = DESKS = PROGRAM = None  # from the command line: see main()
OWN, SHARED = 1000, 1000
ENV = dict(os.environ, QT_QPA_PLATFORM="offscreen")

from testserver import TestServer, TestServerFailed, psql, store_database


def run(folder, *args, env=ENV):
    return measured([PROGRAM, *args], folder, env, timeout=1800)


def folder_with(settings):
    folder = tempfile.mkdtemp(prefix="zolanik-bench-shared-")
    with open(os.path.join(folder, "ai.ini"), "w") as f:
        f.write(settings)
    os.makedirs(os.path.join(folder, "data"))
    return folder


def windows(server):
    """The window over a million addresses, from db1.mdb and from the server, interleaved."""
    admin, desk = store_database(BUILD, server, "million")
    subprocess.run([PROGRAM, "fill", admin, str(ROWS)], check=True, env=ENV)
    psql(admin, "VACUUM ANALYZE a")
    folders = {"file": folder_with("[Today]\n"), "server": folder_with(f"[Today]\n[Database]\nServer={desk}\n")}
    subprocess.run(
        [os.path.join(BUILD, "bench", "bench_addressbox"), "fill", str(ROWS)], cwd=folders["file"], check=True, env=ENV
    )
    figures = {"rows": ROWS, "file": [], "server": [], "failed": []}
    for n in range(RUNS):
        for store, folder in folders.items():
            print(f"{ROWS:,} rows, run {n + 1}/{RUNS}: the window on the {store}", file=sys.stderr)
            env = dict(ENV, XDG_DATA_HOME=os.path.join(folder, "data"))
            lines = run(folder, "window", env=env)
            if lines is None:
                figures["failed"].append(store)
            else:
                figures[store].append(lines)
    for folder in folders.values():
        shutil.rmtree(folder, ignore_errors=True)
    return figures


def read_seen(lines, seen):
    """The watcher's "seen,ADDRESS,MS" lines into seen: when each address was first suggested."""
    for line in lines:
        fields = line.strip().split(",")
        if fields[0] == "seen":
            seen.setdefault(fields[1], int(fields[2]))


def desks(server, name, restart):
    """DESKS desks confirming at once while one more watches; with restart, the server is stopped
    (as a crash would) once half the rows are in, and started again two seconds later."""
    admin, desk = store_database(BUILD, server, name)
    folder = folder_with("[Today]\n")
    expected = DESKS * OWN + SHARED
    watcher = subprocess.Popen(
        [PROGRAM, "watch", desk, str(expected)], cwd=folder, env=ENV, stdout=subprocess.PIPE, text=True
    )
    seen = {}
    while True:
        line = watcher.stdout.readline()
        if not line or line.strip() == "watching":
            break
    reader = threading.Thread(target=read_seen, args=(watcher.stdout, seen))
    reader.start()
    started = time.time()
    processes = [
        subprocess.Popen(
            [PROGRAM, "desk", desk, str(n), str(OWN), str(SHARED)],
            cwd=folder,
            env=ENV,
            stdout=subprocess.PIPE,
            text=True,
        )
        for n in range(DESKS)
    ]
    outputs = [None] * DESKS

    def collect(i):
        outputs[i] = processes[i].communicate()[0]

    collectors = [threading.Thread(target=collect, args=(i,)) for i in range(DESKS)]
    for collector in collectors:
        collector.start()
    restarted = None
    if restart:
        while int(psql(admin, "SELECT count(*) FROM a")) < expected // 2:
            time.sleep(0.05)
        server.ask("stop")
        restarted = time.time() - started
        time.sleep(2)
        server.ask("start")
    for collector in collectors:
        collector.join()
    elapsed = time.time() - started
    codes = [p.returncode for p in processes]
    try:
        watcher.wait(timeout=300)
    except subprocess.TimeoutExpired:
        watcher.kill()
    reader.join()
    kept = {}
    for output in outputs:
        for fields in (l.split(",") for l in (output or "").splitlines()):
            if fields[0] == "kept":
                kept[fields[1]] = min(kept.get(fields[1], 1 << 62), int(fields[2]))
    rows, distinct = psql(admin, "SELECT count(*), count(DISTINCT Address) FROM a").strip().split("|")
    latencies = sorted(seen[a] - kept[a] for a in seen if a in kept)
    shutil.rmtree(folder, ignore_errors=True)
    return {
        "desks": DESKS,
        "confirmed": sum(1 for o in outputs for l in (o or "").splitlines() if l.startswith("kept,")),
        "expected": expected,
        "rows": int(rows),
        "distinct": int(distinct),
        "seconds": elapsed,
        "exit_codes": codes,
        "restarted_after": restarted,
        "seen": len(seen),
        "latency_ms": {
            "median": statistics.median(latencies) if latencies else None,
            "p95": latencies[int(len(latencies) * 0.95)] if latencies else None,
            "max": latencies[-1] if latencies else None,
        },
    }


def stalls(server):
    """The longest event-loop gap while typing and confirming over a link gone silent."""
    admin, _ = store_database(BUILD, server, "stall")
    psql(admin, "ALTER ROLE desk PASSWORD 'bench-desk'")
    folder = folder_with("[Today]\n")
    passwords = os.path.join(folder, "pgpass")
    with open(passwords, "w") as f:
        f.write("127.0.0.1:*:*:desk:bench-desk\n")
    os.chmod(passwords, 0o600)
    env = dict(ENV, PGPASSFILE=passwords, XDG_DATA_HOME=os.path.join(folder, "data"))
    gaps = []
    for n in range(RUNS):
        print(f"a silent link, run {n + 1}/{RUNS}", file=sys.stderr)
        lines = run(
            folder,
            "stall",
            "host=127.0.0.1 port=PROXYPORT dbname=stall user=desk",
            "127.0.0.1",
            str(server.port),
            env=env,
        )
        gaps += [float(l[1]) for l in lines or [] if l[0] == "gap"]
    shutil.rmtree(folder, ignore_errors=True)
    return gaps


def main():
    global BUILD, RUNS, OUT, ROWS, DESKS, PROGRAM
    BUILD, RUNS, OUT = os.path.abspath(sys.argv[1]), int(sys.argv[2]), sys.argv[3]
    ROWS = int(sys.argv[4]) if len(sys.argv) > 4 else 1000000
    DESKS = int(sys.argv[5]) if len(sys.argv) > 5 else 10
    PROGRAM = os.path.join(BUILD, "bench", "bench_sharedhistory")
    try:
        server = TestServer(BUILD)
    except TestServerFailed as failure:
        sys.exit(str(failure))
    try:
        results = {"runs": RUNS, "windows": windows(server)}
        print(f"{DESKS} desks, the server up throughout", file=sys.stderr)
        results["steady"] = desks(server, "steady", restart=False)
        print(f"{DESKS} desks, the server restarted in the middle", file=sys.stderr)
        results["restart"] = desks(server, "restart", restart=True)
        results["stall_gaps_ms"] = stalls(server)
    finally:
        server.close()
    with open(OUT, "w") as f:
        json.dump(results, f)


if __name__ == "__main__":
    main()
