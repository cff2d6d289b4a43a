"""Failing and waiting as the end-to-end scripts do: a failure prints FAIL and ends the script."""
import sys
import time


def fail(message):
    print("FAIL:", message)
    sys.exit(1)


def wait_for(predicate, what, timeout=30, every=0.1):
    """Polls predicate until it gives something true, and returns that; fails after timeout seconds."""
    deadline = time.time() + timeout
    while time.time() < deadline:
        found = predicate()
        if found:
            return found
        time.sleep(every)
    fail(f"timed out waiting for {what}")
