#!/usr/bin/env python3
"""The first click on a network with a real round trip: zolanik beside Falkon, on HTTPS sites of the
benchmark's own, in one run on one machine.

Each page is a site of its own: an HTTPS server with a certificate from a test authority that both
programs are told to trust, reached through a proxy on a loopback address of its own that holds
every piece of data half a round trip in each direction (kit/delayingproxy.py). Round trips of
0 (loopback), 20, 50 and 150 ms; each run takes every round trip and every program in turn. The
proxy cannot delay the TCP handshake: a request on a new connection pays the TLS handshake (one
round trip with TLS 1.3) and its own round trip here, where a real network adds one more for TCP
and whatever a name's lookup costs (the sites are reached by address).

  first         zolanik: the first bookmark clicked 2 s after the window appears
  first_late    the same 60 s after
  first_resting the same with the pointer resting on the button 200 ms before the click
  search        the search button (after the first bookmark)
  second        a second bookmark (another site)
  typed         an address of another site typed into the box, "GO!" clicked
  falkon_typed  Falkon: an address of another site typed into its running window, Enter
  falkon_tab    Falkon: an address of another site typed into a new tab
  chromium_resting  Chromium: the first bookmark of its bookmark bar, the pointer resting on it
                200 ms before the click (Chromium readies a connection on hover)
each timed from the input to the page's colour painted. Before each timed click the benchmark
notes the connections and requests the page's site has had: any is a request made before the click.
Usage: network.py BUILD_DIR RUNS OUT.json [LATE_S [ROUND_TRIPS_MS]]   (inside a display with a window
manager; ROUND_TRIPS_MS: some of the round trips, "0,50", loopback always among them as the floor's base)
"""
import json
import os
import shutil
import sys
import tempfile
import time

from desktop import COLOURS, ChromiumBookmarkBar, Falkon, Zolanik, retried
from engineversion import engine_named
from frontedsites import FrontedSites
from layout import Layout
from samples import Samples
from testauthority import TestAuthority

BUILD = RUNS = OUT = LATE_S = None  # from the command line: see main()
LAYOUT = Layout(None)
ROUND_TRIPS_MS = [0, 20, 50, 150]
RESTING_S = 0.2


def noting_early(sites, page, result):
    """A before_click that notes in the result what reached the page's site before its first click
    (a click taken again after a failure is not its first)."""
    return lambda: result.setdefault("early", {}).setdefault(page, sites.reached(page))


def zolanik_cold(z, sites):
    """The first bookmark 2 s after start, then the search button, a second bookmark and a typed
    address, each on a site not opened before."""
    result = {"start": z.launch()}
    z.wait_after_shown(2)
    result["first"] = retried(result, "first", lambda: z.click_bookmark(1, 0, noting_early(sites, "p1", result)))
    time.sleep(1)
    result["search"] = retried(
        result, "search", lambda: z.click_timed("BSearch", "search", 0, noting_early(sites, "search", result))
    )
    time.sleep(1)
    result["second"] = retried(result, "second", lambda: z.click_bookmark(2, 0, noting_early(sites, "p2", result)))
    time.sleep(1)

    def typed():
        z.type_address("typed")
        return z.click_timed("BGo", "typed", 0, noting_early(sites, "typed", result))

    result["typed"] = retried(result, "typed", typed)
    z.stop()
    return result


def zolanik_first(z, sites, after_s, rest_s, key):
    result = {"start": z.launch()}
    z.wait_after_shown(after_s)
    result[key] = retried(result, key, lambda: z.click_bookmark(1, rest_s, noting_early(sites, "p1", result)))
    z.stop()
    return result


def falkon(f):
    result = {"start": f.launch_settled()}
    result["falkon_typed"] = retried(result, "falkon_typed", lambda: f.open_typed("p1"))
    time.sleep(1)
    result["falkon_tab"] = retried(result, "falkon_tab", lambda: f.open_typed("p2", new_tab=True))
    f.stop()
    return result


def chromium(c):
    result = {"start": c.launch_settled()}
    result["chromium_resting"] = retried(result, "chromium_resting", lambda: c.click_bookmark_resting(RESTING_S))
    c.stop()
    return result


def measure_round_trip(programs, sites, rtt):
    """One run's measurements at one round trip, each on a fresh program."""
    z, f, c = programs
    sites.set_round_trip(rtt)
    steps = [lambda: zolanik_cold(z, sites)]
    if rtt:
        steps += [
            lambda: zolanik_first(z, sites, 2, RESTING_S, "first_resting"),
            lambda: zolanik_first(z, sites, LATE_S, 0, "first_late"),
            lambda: falkon(f),
            lambda: chromium(c),
        ]
    sample = {}
    for step in steps:
        sites.forget()
        measured = step()
        sample["failures"] = sample.get("failures", []) + measured.pop("failures", [])
        early = measured.pop("early", {}).values()
        sample["early_connections"] = sample.get("early_connections", 0) + sum(c for c, _ in early)
        sample["early_requests"] = sample.get("early_requests", 0) + sum(r for _, r in early)
        measured.pop("start", None)
        sample.update(measured)
    return sample


def main():
    global BUILD, RUNS, OUT, LATE_S
    BUILD = os.path.abspath(sys.argv[1])
    RUNS = int(sys.argv[2])
    OUT = sys.argv[3]
    LATE_S = int(sys.argv[4]) if len(sys.argv) > 4 else 60  # shorter for a trial of the script
    trips = sorted({0, *(int(rtt) for rtt in sys.argv[5].split(","))}) if len(sys.argv) > 5 else ROUND_TRIPS_MS
    LAYOUT.build = BUILD
    work = tempfile.mkdtemp(prefix="zolanik-network-")
    authority = TestAuthority(work)
    sites = FrontedSites(COLOURS, authority)
    env = dict(
        os.environ,
        HOME=work,
        XDG_CONFIG_HOME=os.path.join(work, "config"),
        XDG_DATA_HOME=os.path.join(work, "data"),
        XDG_CACHE_HOME=os.path.join(work, "cache"),
        QTWEBENGINE_CHROMIUM_FLAGS=authority.engine_flags(os.path.join(work, "engine")),
    )
    if os.geteuid() == 0:
        env["QTWEBENGINE_DISABLE_SANDBOX"] = "1"
    programs = (
        Zolanik("zolanik", BUILD, work, env, sites, LAYOUT),
        Falkon("Falkon", BUILD, work, env, sites),
        ChromiumBookmarkBar("Chromium", BUILD, work, env, sites),
    )
    samples = Samples()
    for run in range(RUNS):
        for rtt in trips:
            sample = measure_round_trip(programs, sites, rtt)
            samples.add(str(rtt), sample)
            print(f"run {run + 1}, round trip {rtt} ms: {sample}", flush=True)
    shutil.rmtree(work, ignore_errors=True)
    engine = engine_named(BUILD)
    with open(OUT, "w") as out:
        json.dump(
            {"runs": RUNS, "late_s": LATE_S, "resting_s": RESTING_S, "engine": engine, "samples": samples.runs}, out
        )


if __name__ == "__main__":
    main()
