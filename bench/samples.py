"""One measurement in a process of its own, as the benchmark drivers take them."""

import statistics
import subprocess
import sys


def once_more(measure, note_failure=lambda: None):
    """measure(), taken once more at once if it fails (gives None or NaN); the first failure is told
    to note_failure(), for the report to say how many measurements were taken again. Every driver
    measures this way: a failure is never dropped in silence, nor a figure chosen."""
    value = measure()
    if value is None or value != value:
        note_failure()
        value = measure()
    return value


def measured(command, cwd, env, timeout=900):
    """The process's output lines as lists of comma-separated fields, or None if it failed twice
    (each failure reported here)."""

    def run():
        done = subprocess.run(command, cwd=cwd, env=env, capture_output=True, text=True, timeout=timeout)
        if done.returncode == 0:
            return [line.split(",") for line in done.stdout.splitlines() if line]
        print(f"  {' '.join(command[1:])} failed ({done.returncode}): {done.stderr.strip()[-300:]}", file=sys.stderr)
        return None

    return once_more(run)


class Samples:
    """The measurements of a comparison, by program: one dict a run, a key's value a figure or a list
    of figures, NaN for one that failed; a dict's "failures" lists the keys taken again after a
    failure."""

    def __init__(self):
        self.runs = {}

    def add(self, name, sample):
        self.runs.setdefault(name, []).append(sample)

    def values(self, name, *keys):
        """Every measurement of the keys, failed ones (NaN) included."""
        return [
            v
            for s in self.runs.get(name, [])
            for key in keys
            if key in s
            for v in (s[key] if isinstance(s[key], list) else [s[key]])
        ]

    def median(self, name, *keys):
        values = [v for v in self.values(name, *keys) if v == v]
        return statistics.median(values) if values else float("nan")

    def held(self, name, *keys):
        """How many measurements the median holds, how many failed and how many were taken again
        after a failure: said beside each figure."""
        values = self.values(name, *keys)
        good = sum(1 for v in values if v == v)
        retries = sum(s.get("failures", []).count(key) for s in self.runs.get(name, []) for key in keys)
        return (
            f"{good} of {len(values)}"
            + (f", {len(values) - good} failed" if good < len(values) else "")
            + (f", {retries} retried" if retries else "")
        )
