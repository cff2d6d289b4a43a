"""The machine's processes from /proc, for the end-to-end tests and the benchmarks."""

import os


def parent_of(pid):
    """The parent's pid; None when the process is gone. The command may hold spaces and
    parentheses: the fields after it start past the last closing parenthesis."""
    try:
        with open(f"/proc/{pid}/stat") as f:
            return int(f.read().rsplit(")", 1)[1].split()[1])
    except (OSError, IndexError, ValueError):
        return None


def parents():
    """Every process's parent, read once."""
    table = {}
    for entry in os.listdir("/proc"):
        if entry.isdigit():
            parent = parent_of(entry)
            if parent is not None:
                table[int(entry)] = parent
    return table


def children(pid, table=None):
    table = parents() if table is None else table
    return [child for child, parent in table.items() if parent == pid]


def tree(pid):
    """pid and all its descendants, pid first; /proc is read once."""
    table = parents()
    members = [pid]
    for member in members:
        members += children(member, table)
    return members


def pss_mib(pid):
    """Proportional set size of the process and all its descendants, in MiB."""
    total = 0
    for member in tree(pid):
        try:
            with open(f"/proc/{member}/smaps_rollup") as f:
                total += next(int(line.split()[1]) for line in f if line.startswith("Pss:"))
        except (OSError, StopIteration):
            pass
    return total / 1024


def gl_driver_loaded(pid):
    """Whether the process has loaded Mesa's GL driver (a DRI driver, or its GLX or EGL vendor library)."""
    with open(f"/proc/{pid}/maps") as f:
        return any("_dri.so" in line or "libGLX_mesa" in line or "libEGL_mesa" in line for line in f)


def renderers(pid):
    """The web engine's renderer processes of the program: the children of its zygote helpers."""
    table = parents()
    return [r for helper in children(pid, table) for r in children(helper, table)]
