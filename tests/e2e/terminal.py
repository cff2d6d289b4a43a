"""What the program printed on the terminal, kept beside its files as stderr.log by the scripts that
start it."""

import os

from waiting import fail, ok

# Notices of the program's own choices, or of its own faults, that mean nothing to a user; an empty
# line is what the engine prints after one of them.
MEANINGLESS = ("No suitable graphics backend found", "qt.qpa.wayland", "QUrl::", "\n\n")


def printed_nothing_meaningless(work):
    with open(os.path.join(work, "stderr.log")) as f:
        said = f.read()
    if any(notice in said for notice in MEANINGLESS):
        fail(f"the program printed notices that mean nothing to a user: {said!r}")
    ok("nothing meaningless printed on the terminal")
