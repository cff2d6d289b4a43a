"""A program's window on an X display, driven as a person does: found by its process or its title,
clicked at a point of its client area, given keys and typed text, and read a pixel at a time. One
object a window: two copies of a program are two objects."""

import subprocess
import time


def xdotool(*args):
    return subprocess.run(["xdotool", *args], capture_output=True, text=True).stdout.strip()


# The function keys by their keycodes (the evdev keycodes every X server of these systems uses): by
# name, xdotool takes the first key that yields the keysym, and newer keyboard data (xkb-data 2.48)
# also gives F1 to F12 at a level under Alt, so that "F5" arrives as Alt+F5.
FUNCTION_KEYCODES = {f"F{n}": str(code) for n, code in zip(range(1, 13), [*range(67, 77), 95, 96])}


def keystrokes(*names):
    """xdotool's key names ("ctrl+a", "F5") with every function key given by its keycode."""
    return ["+".join(FUNCTION_KEYCODES.get(part, part) for part in name.split("+")) for name in names]


def press_keys(*names):
    """Keys pressed in turn, whatever modifiers are held."""
    xdotool("key", "--clearmodifiers", *keystrokes(*names))


def geometry(window):
    """Root position and size of a window's client area: x, y, width, height."""
    g = dict(line.split("=") for line in xdotool("getwindowgeometry", "--shell", window).split())
    return int(g["X"]), int(g["Y"]), int(g["WIDTH"]), int(g["HEIGHT"])


class XWindow:
    """The newest visible window of a process (pid), or of a title, or both."""

    def __init__(self, title=None, pid=None):
        self.title, self.pid = title, pid

    def find(self, title=None):
        """The window's id, or that of the process's window of another title (a dialog); None while
        there is none. A search can miss a window while others (tooltips, popups) come and go, so it
        is asked again."""
        title = title or self.title
        query = ["search", "--all", "--onlyvisible"]
        if self.pid is not None:
            query += ["--pid", str(self.pid)]
        if title is not None:
            query += ["--name", f"^{title}$"]
        for _ in range(5):
            found = xdotool(*query).splitlines()
            if found:
                return found[-1]
            time.sleep(0.1)
        return None

    def geometry(self):
        """Root position and size of the client area: x, y, width, height."""
        return geometry(self.find())

    def click(self, x, y, title=None):
        """A left click at a point of the client area (of the window of another title if given)."""
        xdotool("mousemove", "--window", self.find(title), str(x), str(y), "click", "1")

    def point_at(self, x, y):
        xdotool("mousemove", "--window", self.find(), str(x), str(y))

    def activate(self):
        """Brings the window to the front, with the keyboard's focus."""
        xdotool("windowactivate", "--sync", self.find())

    def keys(self, *names):
        """Keys pressed in turn (xdotool's names: "ctrl+a", "Return"), whatever modifiers are held."""
        press_keys(*names)

    def type(self, text, delay_ms=20):
        xdotool("type", "--delay", str(delay_ms), text)

    def picture(self):
        """The window as a PNG, or None while there is no window."""
        shown = self.find()
        if shown is None:
            return None
        return subprocess.run(["import", "-window", shown, "png:-"], capture_output=True).stdout

    def pixel(self, x, y):
        """The colour at a point of the client area, as six hex digits ("" while there is no window)."""
        shot = self.picture()
        if shot is None:
            return ""
        out = subprocess.run(
            ["convert", "png:-", "-format", f"%[hex:p{{{x},{y}}}]", "info:"], input=shot, capture_output=True
        ).stdout.decode()
        return out.strip().lower()[:6]
