#!/usr/bin/env python3
"""Runs test functions of one of the Qt Test executables on the virtual display through the X11
platform, so that which window gets the keyboard is the window manager's own choice, as on a desk.
Usage: under_window_manager.py BUILD_DIR TEST:FUNCTION (inside run-e2e's display and window manager)
"""
import os
import subprocess
import sys

build, scenario = sys.argv[1], sys.argv[2]
test, _, function = scenario.partition(":")
tests = os.path.join(build, "tests")
runtime = os.path.join(tests, "xdg-runtime")
os.makedirs(runtime, mode=0o700, exist_ok=True)
environment = dict(
    os.environ,
    QT_QPA_PLATFORM="xcb",
    XDG_DATA_HOME=os.path.join(tests, "xdg-data"),
    XDG_RUNTIME_DIR=runtime,
)
command = [os.path.join(tests, test)] + ([function] if function else [])
sys.exit(subprocess.run(command, env=environment).returncode)
