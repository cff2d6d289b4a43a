"""The section of docs/benchmarks.md on the first click over a network with a round trip, from the
figures bench/network.py writes."""

from samples import Samples

ROWS = [
    ("zolanik: first bookmark, 2 s after the window appears", "first"),
    ("zolanik: first bookmark, {late_s} s after", "first_late"),
    ("zolanik: first bookmark, the pointer resting on it {resting_ms} ms before the click", "first_resting"),
    ("zolanik: the search button", "search"),
    ("zolanik: a second bookmark", "second"),
    ('zolanik: an address typed, "GO!"', "typed"),
    ("Falkon: an address typed into its running window, Enter", "falkon_typed"),
    ("Falkon: an address typed into a new tab, Enter", "falkon_tab"),
    (
        "Chromium: the first bookmark of its bookmark bar, the pointer resting on it {resting_ms} ms before",
        "chromium_resting",
    ),
]


def loaded(figures):
    samples = Samples()
    samples.runs = figures["samples"]
    return samples, sorted(samples.runs, key=int)


def floor_ms(samples, rtt):
    """A request on a warm connection (one round trip) and the engine's time for the same page on
    loopback (the first bookmark with no delay)."""
    return int(rtt) + samples.median("0", "first")


def cell(samples, rtt, key):
    values = samples.values(rtt, key)
    if not values:
        return "–"
    good = sum(1 for v in values if v == v)
    return f"{samples.median(rtt, key):.0f}" + ("" if good == len(values) else f" ({samples.held(rtt, key)})")


# (label, the measure, what it is set beside: "floor" or a key, target)
GOALS = [
    ("first bookmark, pointer resting, beside Falkon's typed address", "first_resting", "falkon_typed", 0.4),
    ("first bookmark, pointer resting, beside the network's floor", "first_resting", "floor", 1.1),
    ("first bookmark 2 s after start, beside the network's floor", "first", "floor", 1.1),
    ("the search button, beside the network's floor", "search", "floor", 1.1),
    ("a second bookmark, beside the network's floor", "second", "floor", 1.1),
    (
        "first bookmark, pointer resting, beside Chromium's bookmark bar, pointer resting",
        "first_resting",
        "chromium_resting",
        None,
    ),
]


def goal_ratio(samples, rtt, key, beside):
    base = floor_ms(samples, rtt) if beside == "floor" else samples.median(rtt, beside)
    return samples.median(rtt, key) / base


def run_ratios(samples, rtt, key, beside):
    """Each run's own ratio (its own loopback click in its floor): Falkon's figures move with the
    machine's load more than zolanik's, so the median alone can flatter or wrong either."""
    nan = float("nan")
    loopback = [run.get("first", nan) for run in samples.runs.get("0", [])]
    ratios = []
    for i, run in enumerate(samples.runs.get(rtt, [])):
        own_floor = int(rtt) + (loopback[i] if i < len(loopback) else nan)
        ratios.append(run.get(key, nan) / (own_floor if beside == "floor" else run.get(beside, nan)))
    return ratios


def network_section(figures, picture, release):
    samples, trips = loaded(figures)
    names = {"late_s": figures["late_s"], "resting_ms": round(figures["resting_s"] * 1000)}
    heads = ["loopback" if rtt == "0" else f"{rtt} ms" for rtt in trips]
    out = [
        f"## The first click on a network with a round trip: {release}\n",
        "Every page on an HTTPS site of its own (a certificate from a test authority both programs "
        "are told to trust by its key), reached through a proxy on a loopback address of its own "
        "that holds every piece of data half a round trip in each direction (`bench/network.py`). "
        "Each run takes every round trip and program in turn, each measurement on a program just "
        "started, timed from the input to the page's colour painted. What it simulates: a request on "
        "a new connection pays the TLS 1.3 handshake (one round trip) and the request's own round "
        "trip. What it does not: the TCP handshake (the proxy accepts at once, so a real network "
        "adds one more round trip to every new connection, for zolanik and Falkon alike), a name's "
        "lookup (the sites are reached by address), loss and bandwidth (the pages are small). The "
        "network's floor is what no program can beat without a connection made ready: a request on "
        "a warm connection (one round trip) plus the engine's time for the same page on loopback "
        "(zolanik's first bookmark with no delay).\n",
        f"![The first click against the round trip]({picture})\n",
        f"| measure (ms, median of {figures['runs']} runs) | " + " | ".join(heads) + " |",
        "|---|" + "---|" * len(trips),
        "| the network's floor | " + " | ".join(f"{floor_ms(samples, rtt):.0f}" for rtt in trips) + " |",
    ]
    for label, key in ROWS:
        out.append(f"| {label.format(**names)} | " + " | ".join(cell(samples, rtt, key) for rtt in trips) + " |")
    early = [
        sum(s.get(key, 0) for rtt in trips for s in samples.runs[rtt])
        for key in ("early_connections", "early_requests")
    ]
    out += [
        "",
        f"Connections and requests that reached a site before its click, over every run: {early[0]} "
        f"and {early[1]} (the connections are the ones made ready; a request would be a fault).\n",
        "| goal | "
        + " | ".join(f"{rtt} ms" for rtt in trips if rtt != "0")
        + " | each run at 50 ms | target | met at 50 ms |",
        "|---|" + "---|" * (len(trips) + 2),
    ]
    for label, key, beside, target in GOALS:
        ratios = [goal_ratio(samples, rtt, key, beside) for rtt in trips if rtt != "0"]
        each = ", ".join(f"{r:.2f}" for r in run_ratios(samples, "50", key, beside))
        if target is None:  # reported as it is
            out.append(f"| {label} | " + " | ".join(f"{r:.3f}" for r in ratios) + f" | {each} | – | – |")
            continue
        met = "yes" if goal_ratio(samples, "50", key, beside) <= target else "NO"
        out.append(f"| {label} | " + " | ".join(f"{r:.3f}" for r in ratios) + f" | {each} | ≤ {target} | {met} |")
    resting, cold, late = (samples.median("50", key) for key in ("first_resting", "first", "first_late"))
    above = resting - floor_ms(samples, "50")
    out += [
        "",
        f"The engine: {figures.get('engine', 'not recorded')}. At 50 ms the first click with the pointer resting "
        f"on the button takes {resting:.0f} ms, {abs(above):.0f} ms {'above' if above >= 0 else 'below'} the floor "
        f"(without resting: {cold:.0f} ms; "
        f"{figures['late_s']} s after start: {late:.0f} ms). "
        + (
            "A connection made ready ahead leaves the click only its request's round trip "
            "([connect-ahead.md](connect-ahead.md))."
            if early[0]
            else "No connection was made ready ahead (this engine drops the hints: "
            "[connect-ahead.md](connect-ahead.md)), so the click pays the TLS handshake's round trip above the "
            "floor (on a real network the TCP handshake's too)."
        ),
    ]
    return "\n".join(out) + "\n"
