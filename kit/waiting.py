"""Failing and waiting as the end-to-end scripts do: a failure prints FAIL and ends the script."""

import sys
import time


passed = 0


def ok(message):
    """One check passed: said at once, and counted for summary()."""
    global passed
    passed += 1
    print("ok:", message, flush=True)


def summary():
    print(f"{passed} passed, 0 failed")


def fail(message):
    print("FAIL:", message)
    sys.exit(1)


def wait_for(predicate, what, timeout=90, every=0.1, fail_after=True):
    """Polls predicate until it gives something true, and returns that; after timeout seconds fails
    (or, with fail_after=False, returns None)."""
    deadline = time.time() + timeout
    while time.time() < deadline:
        found = predicate()
        if found:
            return found
        time.sleep(every)
    if fail_after:
        fail(f"timed out waiting for {what}")
    return None


def holds_for(predicate, seconds, what, every=0.1):
    """Checks that predicate stays true for the whole time; fails at once, naming what, if not."""
    deadline = time.time() + seconds
    while time.time() < deadline:
        if not predicate():
            fail(f"{what} did not hold for {seconds} s")
        time.sleep(every)
