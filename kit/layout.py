"""Where the controls of the main window and of the bookmark editor stand in their client areas (the
main window's content not scrolled), as the windows themselves place them: printed by the build's
layout_table tool, so that no script types a position of its own."""

import json
import os
import subprocess
from functools import lru_cache


@lru_cache(maxsize=None)
def _windows(build):
    printed = subprocess.run(
        [os.path.join(build, "tests/helpers/layout_table")], capture_output=True, text=True, check=True
    ).stdout
    return {window: {c["name"]: c for c in controls} for window, controls in json.loads(printed).items()}


class Layout:
    def __init__(self, build):
        """build: the build folder; None when it is told later (layout.build = ...), before first use."""
        self.build = os.path.abspath(build) if build else None

    def rect(self, name, window="main"):
        """(x, y, width, height) of a control of the main window or the editor, by its name."""
        control = _windows(self.build)[window][name]
        return control["x"], control["y"], control["width"], control["height"]

    def centre(self, name, window="main"):
        x, y, width, height = self.rect(name, window)
        return x + width // 2, y + height // 2

    def bookmark(self, number):
        """The centre of bookmark button number."""
        return self.centre(f"Button{number}")

    def pane(self, dx, dy):
        """A point of a shown pane, dx, dy from its top left corner: every pane shows at one place."""
        x, y, _, _ = self.rect("Browser11")
        return x + dx, y + dy
