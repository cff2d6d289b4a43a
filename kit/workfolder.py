"""A working folder as the program finds one where its user keeps it: ai.ini as given, and a new
db1.mdb made by the build's own tool."""

import os
import subprocess
import tempfile


def working_folder(build, settings, prefix="zolanik-", parent=None):
    """A new folder holding ai.ini (text, or bytes written as they stand) and an empty db1.mdb."""
    work = tempfile.mkdtemp(prefix=prefix, dir=parent)
    with open(os.path.join(work, "ai.ini"), "wb" if isinstance(settings, bytes) else "w") as f:
        f.write(settings)
    subprocess.run([os.path.join(build, "tools/zolanik-createdb"), os.path.join(work, "db1.mdb")], check=True)
    return work


def bookmarks(addresses, search=""):
    """The text of an ai.ini holding the addresses as bookmarks 1, 2, ... and the search address."""
    listed = "".join(f"B{n}={address}\n" for n, address in enumerate(addresses, start=1))
    return f"[Today]\n{listed}[Search]\nA={search}\n"
