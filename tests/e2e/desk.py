"""The main window of the real zolanik on an X display, as a person sees it: where its controls are
(BUTTON, BOX, GO, SEARCH, PAGE, ABOVE_BOX, read from the build's layout table when first used), its
colours, and Desk, the window of one running copy, driven by clicks, keys and typing and read a
pixel at a time."""

import subprocess
import time

from layout import Layout
from waiting import fail, ok
from xwindow import XWindow, keystrokes, xdotool

TITLE = "ЗОЛАНИК"
ERROR_BOX = "zolanik"  # the program's error box is titled with its name
FACE = "c0c0c0"  # the window's own colour
LIST_BACKGROUND = "ffffff"  # the suggestion list's
LAYOUT = Layout(None)  # told its build by program.use_command_line()


def _above_box(layout):
    """Just above the box, near its right end, clear of any pane: the form's grey, or the suggestion
    list's nearest row."""
    x, y, width, _ = layout.rect("ComboBox1")
    return x + width - 13, y - 6


class Place:
    """A point of the main window's client area, read from the layout table when first used."""

    def __init__(self, find):
        self._find = find

    def __iter__(self):
        return iter(self._find(LAYOUT))

    def __getitem__(self, index):
        return self._find(LAYOUT)[index]


BUTTON = {n: Place(lambda layout, n=n: layout.bookmark(n)) for n in range(1, 6)}
BOX = Place(lambda layout: layout.centre("ComboBox1"))
GO = Place(lambda layout: layout.centre("BGo"))
SEARCH = Place(lambda layout: layout.centre("BSearch"))
PAGE = Place(lambda layout: layout.pane(285, 185))  # a point of the shown pane's page
ABOVE_BOX = Place(_above_box)


def screen_size():
    out = subprocess.run(["xdpyinfo"], capture_output=True, text=True).stdout
    width, height = next(l.split()[1] for l in out.splitlines() if "dimensions:" in l).split("x")
    return int(width), int(height)


def stacking():
    """The managed windows, bottom first, as the window manager stacks them."""
    out = subprocess.run(["xprop", "-root", "_NET_CLIENT_LIST_STACKING"], capture_output=True, text=True).stdout
    return [int(w, 16) for w in out.split("#", 1)[-1].replace(",", " ").split()] if "#" in out else []


def ended_cleanly(app, how):
    """Waits for the program to end after `how`; it must end with exit code 0."""
    code = app.wait(timeout=90)
    if code != 0:
        fail(f"{how} ended the program with exit code {code}")


class Desk(XWindow):
    """The main window of one running copy: of the process pid, or whichever is on the display."""

    def __init__(self, pid=None):
        super().__init__(TITLE, pid)

    def window(self, name=None):
        """The main window's id, or that of the program's window titled name; None while none is shown."""
        return self.find(name)

    def wm_state(self):
        """The window's state as the window manager keeps it (_NET_WM_STATE); "" while none is shown."""
        shown = self.find()
        if shown is None:
            return ""
        return subprocess.run(["xprop", "-id", shown, "_NET_WM_STATE"], capture_output=True, text=True).stdout.strip()

    def maximised(self):
        state = self.wm_state()
        return "MAXIMIZED_VERT" in state and "MAXIMIZED_HORZ" in state

    def set_maximised(self, on):
        subprocess.run(
            ["wmctrl", "-i", "-r", self.find(), "-b", ("add" if on else "remove") + ",maximized_vert,maximized_horz"],
            check=True,
        )

    def painted(self):
        """The maximised window is drawn: its width is the screen's, and its face colour is where no
        control or pane is."""
        return self.geometry()[2] == screen_size()[0] and self.pixel(5, 5) == FACE

    def editor_above_main_window(self, dialog):
        """A click on the main window, blocked while the editor is open, must not raise it over the editor."""
        editor, main = int(self.find(dialog)), int(self.find())
        hint = subprocess.run(["xprop", "-id", str(editor), "WM_TRANSIENT_FOR"], capture_output=True, text=True).stdout
        if "#" not in hint or int(hint.split("#")[1], 16) != main:
            fail(f"the editor is not transient for the main window: {hint.strip()}")
        self.click(*LAYOUT.pane(685, 285))  # right of the editor
        # What must not happen has no event to wait for: the window manager raises at the click, so
        # half a second is ample even on a loaded machine.
        time.sleep(0.5)
        order = stacking()
        if editor not in order or main not in order or order.index(editor) < order.index(main):
            fail(f"the editor is below the main window after a click on it: {order} (editor {editor}, main {main})")
        if self.find(dialog) is None:
            fail("the editor is hidden after a click on the main window")
        ok("the editor is transient for the main window, and a click on that leaves it above")

    def close_with_keys(self, app, how="alt+F4"):
        """Closes the window with Alt+F4, as a user does; a clean end expected."""
        xdotool("windowactivate", "--sync", self.find(), "key", "--clearmodifiers", *keystrokes("alt+F4"))
        ended_cleanly(app, how)

    def type_into_box(self, text):
        self.click(*BOX)
        self.keys("ctrl+a", "BackSpace")
        self.type(text)

    def paste_into_box(self, text):
        self.click(*BOX)
        self.keys("ctrl+a", "BackSpace")
        subprocess.run(["xclip", "-selection", "clipboard"], input=text.encode(), check=True)
        self.keys("ctrl+v")

    def suggestions_shown(self):
        return self.pixel(*ABOVE_BOX) == LIST_BACKGROUND
