#!/usr/bin/env python3
"""Ending the program: SIGTERM, SIGINT and SIGHUP end it as its close button does, keeping a
log-in cookie; a page calling alert() in a loop never locks the user out of closing it.
Usage: closing.py BUILD_DIR SCENARIO (inside run-e2e's display and window manager)"""
import os
import shutil
import signal

from desk import BUTTON, PAGE, ended_cleanly
from program import click, close_window, launch, pixel, run, serve_standard, start_program, stop, window
from waiting import fail, ok, summary, wait_for
from xwindow import xdotool

pages = serve_standard()


def session_end_scenario():
    """SIGTERM, SIGINT and SIGHUP end the program as its close button does: exit code 0, and a
    login cookie set just before is there at the next start."""
    pages.cookies["p1"] = "login=yes; Max-Age=86400; Path=/"
    # The page turns this colour once its document sees the cookie: the engine holds it then.
    cookie_held = "aa5500"
    held = f"if (document.cookie.indexOf('login=yes') >= 0) document.body.style.background = '#{cookie_held}';"
    pages.scripts["p1"] = held
    work = app = None
    try:
        for signal_name in ("SIGTERM", "SIGINT", "SIGHUP"):
            if work:  # each signal starts with no cookie
                shutil.rmtree(os.path.join(work, "data"), ignore_errors=True)
            work, app = start_program(work)
            click(*BUTTON[1])
            wait_for(lambda: pixel(*PAGE) == cookie_held, "the login page, holding its cookie")
            app.send_signal(getattr(signal, signal_name))
            ended_cleanly(app, signal_name)
            app = launch(work)
            pages.cookies_sent.clear()
            click(*BUTTON[2])
            wait_for(lambda: pages.seen("p2") and any(n == "p2" for n, _ in pages.cookies_sent), "the next page")
            cookie = next(c for n, c in pages.cookies_sent if n == "p2")
            if "login=yes" not in cookie:
                fail(f"after {signal_name} the login cookie is lost (sent: {cookie!r})")
            app.terminate()
            app.wait(timeout=90)
            ok(f"{signal_name} closed the window, exit code 0, the login cookie kept")
    finally:
        stop(app)
    summary()


def script_dialogs_scenario():
    """A page that calls alert() in a loop does not lock the user out: the window's close request
    ends the program while the page's dialog is open."""
    pages.scripts["p1"] = "setTimeout(function(){for(var i=0;i<1000;i++)alert('раз '+i);},200)"
    work, app = start_program()
    try:
        main = window()
        click(*BUTTON[1])
        wait_for(lambda: xdotool("search", "--onlyvisible", "--name", "^Сообщение страницы"), "the page's dialog")
        close_window(app, main)
        ok("with the page's dialog open, the window's close request ended the program, exit code 0")
    finally:
        stop(app)
    summary()


if __name__ == "__main__":
    run(
        {
            "session-end": session_end_scenario,
            "script-dialogs": script_dialogs_scenario,
        }
    )
