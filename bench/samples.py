"""One measurement in a process of its own, as the benchmark drivers take them."""
import subprocess
import sys


def measured(command, cwd, env, timeout=900):
    """The process's output lines as lists of comma-separated fields. A failed run is retried once
    and, failing again, reported here and returned as None, never dropped in silence."""
    for _ in range(2):
        done = subprocess.run(command, cwd=cwd, env=env, capture_output=True, text=True, timeout=timeout)
        if done.returncode == 0:
            return [line.split(",") for line in done.stdout.splitlines() if line]
        print(f"  {' '.join(command[1:])} failed ({done.returncode}): {done.stderr.strip()[-300:]}", file=sys.stderr)
    return None
