#!/usr/bin/env python3
"""Runs tst_notices' typing test as a Wayland client of Weston and of Sway: a compositor gives a new
window the keyboard as it sees fit, whatever the window asks, so nothing that comes by itself may be
a window of its own. Usage: typing_under_compositors.py BUILD_DIR (inside run-session's display)"""
import os
import subprocess
import sys

from compositors import Sway, Weston

build = sys.argv[1]
tests = os.path.join(build, "tests")
status = 0
for name, start in (("Weston", lambda: Weston("x11")), ("Sway", Sway)):
    compositor = start()
    try:
        environment = compositor.client_env()
        environment["XDG_DATA_HOME"] = os.path.join(tests, "xdg-data")
        command = [os.path.join(tests, "tst_notices"), "aFaultWhileTypingLeavesTheKeyboardWhereItWas"]
        print(f"under {name}:", flush=True)
        status = subprocess.run(command, env=environment).returncode or status
    finally:
        compositor.stop()
sys.exit(status)
