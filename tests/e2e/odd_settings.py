#!/usr/bin/env python3
"""What a user's files and environment may hold: a 50 MB bookmark in ai.ini, the engine's own
start-up log turned on.
Usage: odd_settings.py BUILD_DIR SCENARIO (inside run-e2e's display and window manager)"""
import os
import shutil

from accessibilitybus import AccessibilityBus
from desk import BUTTON, ERROR_BOX, PAGE
from program import (
    COLOURS,
    RENDERING,
    click,
    close_with_keys,
    launch,
    pixel,
    prepare_folder,
    run,
    serve_standard,
    start_program,
    stop,
    window,
)
from waiting import fail, ok, summary, wait_for
from xwindow import xdotool

pages = serve_standard()


def pasted_megabytes_scenario():
    """A bookmark holding 50 MB, as a clumsy paste leaves it: the window comes up, a click on that
    bookmark brings the program's error box giving the address's length (read as a screen reader
    reads it), the window stays usable, and ai.ini keeps every byte."""
    work = prepare_folder()
    path = os.path.join(work, "ai.ini")
    with open(path, "rb") as f:
        settings = f.read()
    pasted = f"{pages.base}/p1".encode() + b"x" * 50_000_000
    settings = settings.replace(f"B1={pages.base}/p1\n".encode(), b"B1=" + pasted + b"\n")
    with open(path, "wb") as f:
        f.write(settings)
    app = None
    with AccessibilityBus():
        from atspitree import controls, program

        def refusal_read():
            root = program()
            texts = [name for _, name, _, _ in controls(root)] if root else []
            return next((text for text in texts if text and "слишком длинный" in text), None)

        try:
            app = launch(work)
            click(*BUTTON[1])
            box = wait_for(lambda: window(ERROR_BOX), "the program's error box")
            said = wait_for(refusal_read, "the error box's text, read as a screen reader reads it")
            if f"Адрес слишком длинный ({len(pasted)} знаков)" not in said:
                fail(f"the error box does not give the address's length: {said!r}")
            ok("a click on the 50 MB bookmark is refused in the error box, giving the address's length")
            xdotool("windowactivate", "--sync", box, "key", "--clearmodifiers", "Return")
            wait_for(lambda: window(ERROR_BOX) is None, "the error box to close")
            if any(request.startswith("/p1") for request in pages.requests):
                fail("the pasted address was requested")
            click(*BUTTON[2])
            wait_for(lambda: pixel(*PAGE) == COLOURS["p2"], "bookmark 2's page")
            ok("nothing was requested for it, and the window stays usable: bookmark 2 opened")
            close_with_keys(app)
            with open(path, "rb") as f:
                if f.read() != settings:
                    fail("ai.ini changed")
            ok("closed with exit code 0, ai.ini kept byte for byte")
        finally:
            stop(app)
            shutil.rmtree(work, ignore_errors=True)  # 50 MB
    summary()


def logging_rules_scenario():
    """The engine's own start-up log turned on, as anyone debugging the engine does: the program
    still opens a page and ends cleanly, in whichever way it draws."""
    os.environ["QT_LOGGING_RULES"] = "qt.webenginecontext.info=true;qt.webenginecontext.debug=true"
    work, app = start_program()
    try:

        def still_running():
            if app.poll() is not None:
                fail(f"with the engine's context log on the program ended with code {app.returncode}")
            return True

        still_running()
        click(*BUTTON[1])
        wait_for(
            lambda: still_running() and pixel(*PAGE) == COLOURS["p1"], "bookmark 1's page with the engine's log on"
        )
        close_with_keys(app)
        ok(f"with the engine's context log on, drawn {RENDERING}, a page opened and the program ended cleanly")
    finally:
        stop(app)
    summary()


if __name__ == "__main__":
    run(
        {
            "pasted-megabytes": pasted_megabytes_scenario,
            "logging-rules": logging_rules_scenario,
        }
    )
