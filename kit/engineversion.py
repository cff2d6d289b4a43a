"""The web engine a build of the program carries, as `zolanik --version` names it."""

import os
import re
import subprocess


def engine_named(build):
    """The engine's line of `zolanik --version`: its version, the Chromium it is based on and its
    security patch level."""
    said = subprocess.run([os.path.join(build, "app/zolanik"), "--version"], capture_output=True, text=True).stdout
    line = next((line for line in said.splitlines() if "Qt WebEngine" in line), None)
    if line is None:
        raise RuntimeError(f"zolanik --version named no engine: {said!r}")
    return line.split(": ", 1)[1]


def connects_ahead(build):
    """Whether the engine acts on connection hints: Qt WebEngine 6.8 does, 6.4 drops them."""
    version = re.search(r"Qt WebEngine (\d+)\.(\d+)", engine_named(build))
    return (int(version[1]), int(version[2])) >= (6, 8)
