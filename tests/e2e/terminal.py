"""What the program printed on the terminal, kept beside its files as stderr.log by the scripts that
start it."""

import os
import re

from waiting import fail, ok

# Notices of the program's own choices, or of its own faults, that mean nothing to a user; an empty
# line is what the engine prints after one of them.
MEANINGLESS = ("No suitable graphics backend found", "qt.qpa.wayland", "QUrl::", "\n\n")

# Notices of the system's libraries, which the program cannot help and a user of any Qt program sees
# alike: Mesa's when a display has no GPU (each followed by an empty line of its own), the engine's
# search for a render node, and Qt 6.11's accessibility bridge on a bus that asks what it does not
# implement.
FOREIGN = re.compile(
    r"^(?:libEGL warning: |MESA: |EGL: Failed to |"
    r'qt\.accessibility\.atspi: .*does not implement "GetApplicationBusAddress").*\n\n?',
    re.MULTILINE,
)


def own_words(said):
    """What the program printed, without the system's libraries' notices."""
    return FOREIGN.sub("", said)


def printed_nothing_meaningless(work):
    with open(os.path.join(work, "stderr.log")) as f:
        said = own_words(f.read())
    if any(notice in said for notice in MEANINGLESS):
        fail(f"the program printed notices that mean nothing to a user: {said!r}")
    ok("nothing meaningless printed on the terminal")
