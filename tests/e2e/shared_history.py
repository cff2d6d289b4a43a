#!/usr/bin/env python3
"""Two desks sharing one history on a PostgreSQL server of the test's own: what one desk confirms is
suggested at the other; with the server stopped, the desk shows its sign, opens its pages and keeps
what it confirms on disk, through its closing, until the server is back.
Usage: shared_history.py BUILD_DIR (inside run-e2e's display and window manager)"""
import os
import shutil
import subprocess
import time

import program
from program import (
    BUILD,
    COLOURS,
    GO,
    LAYOUT,
    PAGE,
    ended_cleanly,
    launch,
    pixel,
    prepare_folder,
    serve_standard,
    xdotool,
)
from testserver import TestServer, psql, store_database
from waiting import fail, ok, summary, wait_for

pages = serve_standard()

SIGN_RED = (0xC0, 0x00, 0x00)  # the label beside the address box while the history is out of reach


def addresses(admin):
    """The server's addresses, oldest first."""
    rows = psql(admin, "SELECT Address FROM a ORDER BY id")
    return rows.splitlines() if rows is not None else None


# Every helper of program.py finds "the" main window; with two desks it is the one of the desk at hand.
desk_pid = None


def desk_window(name=program.TITLE):
    if name != program.TITLE or desk_pid is None:
        return original_window(name)
    for _ in range(5):
        found = xdotool("search", "--all", "--onlyvisible", "--pid", str(desk_pid), "--name", f"^{name}$").splitlines()
        if found:
            return found[0]
        time.sleep(0.1)
    return None


original_window = program.window
program.window = desk_window


started = []  # every desk process, ended at the end whatever became of it


def working_at(app):
    """Makes the helpers work on the desk's window."""
    global desk_pid
    desk_pid = app.pid
    if app not in started:
        started.append(app)


def at_desk(app):
    """Brings the desk's window to the front and makes the helpers work on it."""
    working_at(app)
    xdotool("windowactivate", "--sync", desk_window())


def sign_shown():
    """Red among the pixels of the label beside the address box."""
    x, y, width, height = LAYOUT.rect("LURL")
    shot = subprocess.run(["import", "-window", desk_window(), "png:-"], capture_output=True).stdout
    text = subprocess.run(
        ["convert", "png:-", "-crop", f"{width}x{height}+{x}+{y}", "-depth", "8", "txt:-"],
        input=shot,
        capture_output=True,
    ).stdout.decode()
    for line in text.splitlines()[1:]:
        colour = line.split("#", 1)[-1][:6]
        if len(colour) == 6:
            r, g, b = (int(colour[i : i + 2], 16) for i in (0, 2, 4))
            if r > 0x90 and g < 0x40 and b < 0x40:
                return True
    return False


def type_and_go(address, colour):
    program.type_into_box(address)
    program.click(*GO)
    wait_for(lambda: pixel(*PAGE) == colour, f"the page of {address}")


def scenario():
    host = f"127.0.0.1:{pages.server.server_port}"
    server = TestServer(BUILD)
    desks = []
    works = []
    admin = None
    try:
        admin, desk = store_database(BUILD, server, "zolanik")
        for _ in range(2):
            work = prepare_folder()
            os.remove(os.path.join(work, "db1.mdb"))
            with open(os.path.join(work, "ai.ini"), "a") as f:
                f.write(f"[Database]\nServer={desk}\n")
            works.append(work)
            desks.append(launch(work, started=working_at))

        at_desk(desks[0])
        shared = f"{host}/typed1"
        type_and_go(shared, COLOURS["typed1"])
        confirmed = time.time()
        at_desk(desks[1])
        program.type_into_box(f"{host}/typ")
        wait_for(program.suggestions_shown, "desk 1's address among desk 2's suggestions")
        ok(f"desk 1's address was suggested at desk 2 ({time.time() - confirmed:.2f} s after GO!, typing included)")
        xdotool("key", "--clearmodifiers", "Escape")

        at_desk(desks[0])
        server.ask("stop")
        wait_for(sign_shown, "the sign that the shared history is out of reach")
        ok("with the server stopped, desk 1 shows the sign beside the address box")
        kept = [f"{host}/typed2", f"{host}/typed3", f"{host}/new"]
        for address, name in zip(kept, ("typed2", "typed3", "new")):
            type_and_go(address, COLOURS[name])
        ok("GO! opened three pages at once while the server was down")
        if program.window(program.ERROR_BOX) is not None:
            fail("an error box came up while the server was down")
        xdotool("windowactivate", "--sync", desk_window(), "key", "--clearmodifiers", "alt+F4")
        ended_cleanly(desks[0], "alt+F4 while the server is down")
        ok("desk 1 closed with exit code 0 while the server was down")

        at_desk(desks[1])
        wait_for(sign_shown, "desk 2's sign")
        server.ask("start")
        wait_for(lambda: not sign_shown(), "desk 2's sign to clear once the server answers")
        ok("desk 2, running all along, showed the sign while the server was down and cleared it after")
        desks[0] = launch(works[0], started=working_at)
        at_desk(desks[0])
        expected = [shared] + kept
        wait_for(lambda: addresses(admin) == expected, "the kept addresses on the server, once each")
        ok("the next start wrote the three kept addresses to the server, once each")
        if sign_shown():
            fail("the sign is shown while the server answers")
        ok("no sign while the server answers")
        for app in desks:
            at_desk(app)
            xdotool("windowactivate", "--sync", desk_window(), "key", "--clearmodifiers", "alt+F4")
            ended_cleanly(app, "alt+F4")
        if addresses(admin) != expected:
            fail(f"the server holds {addresses(admin)}")
    except SystemExit:
        # What the desks said, and what the server held, for the failure to be read.
        for n, work in enumerate(works, start=1):
            with open(os.path.join(work, "stderr.log"), errors="replace") as said:
                print(f"desk {n} said:\n{said.read()[-2000:]}")
        print(f"the server held: {addresses(admin) if admin else None}")
        raise
    finally:
        for app in started:
            if app.poll() is None:
                app.kill()
        server.close()
        pages.shutdown()
        for work in works:
            shutil.rmtree(work, ignore_errors=True)
    summary()


if __name__ == "__main__":
    scenario()
