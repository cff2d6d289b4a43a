#!/usr/bin/env python3
"""Two desks sharing one history on a PostgreSQL server of the test's own: what one desk confirms is
suggested at the other; with the server stopped, the desk shows its sign, opens its pages and keeps
what it confirms on disk, through its closing, until the server is back.
Usage: shared_history.py BUILD_DIR (inside run-e2e's display and window manager)"""
import os
import shutil
import subprocess
import time

from desk import ERROR_BOX, GO, LAYOUT, PAGE, Desk
import program
from program import COLOURS, launch, prepare_folder, serve_standard
from testserver import TestServer, TestServerFailed, psql, store_database
from waiting import fail, ok, summary, wait_for

pages = serve_standard()

SIGN_RED = (0xC0, 0x00, 0x00)  # the label beside the address box while the history is out of reach


def addresses(admin):
    """The server's addresses, oldest first."""
    rows = psql(admin, "SELECT Address FROM a ORDER BY id")
    return rows.splitlines() if rows is not None else None


started = []  # every desk process, ended at the end whatever became of it


def start_desk(work):
    """A desk's program in its working folder, and its window, brought to the front."""
    app = launch(work, started=started.append)
    desk = Desk(app.pid)
    desk.activate()
    return app, desk


def sign_shown(desk):
    """Red among the pixels of the label beside the desk's address box."""
    x, y, width, height = LAYOUT.rect("LURL")
    shot = desk.picture()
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


def type_and_go(desk, address, colour):
    desk.type_into_box(address)
    desk.click(*GO)
    wait_for(lambda: desk.pixel(*PAGE) == colour, f"the page of {address}")


def scenario():
    host = f"127.0.0.1:{pages.server.server_port}"
    try:
        server = TestServer(program.BUILD)
    except TestServerFailed as failure:
        pages.shutdown()
        fail(str(failure))
    works = []
    admin = None
    try:
        admin, setting = store_database(program.BUILD, server, "zolanik")
        for _ in range(2):
            work = prepare_folder()
            os.remove(os.path.join(work, "db1.mdb"))
            with open(os.path.join(work, "ai.ini"), "a") as f:
                f.write(f"[Database]\nServer={setting}\n")
            works.append(work)
        (app1, desk1), (app2, desk2) = (start_desk(work) for work in works)

        desk1.activate()
        shared = f"{host}/typed1"
        type_and_go(desk1, shared, COLOURS["typed1"])
        confirmed = time.time()
        desk2.activate()
        desk2.type_into_box(f"{host}/typ")
        wait_for(desk2.suggestions_shown, "desk 1's address among desk 2's suggestions")
        ok(f"desk 1's address was suggested at desk 2 ({time.time() - confirmed:.2f} s after GO!, typing included)")
        desk2.keys("Escape")

        desk1.activate()
        server.ask("stop")
        wait_for(lambda: sign_shown(desk1), "the sign that the shared history is out of reach")
        ok("with the server stopped, desk 1 shows the sign beside the address box")
        kept = [f"{host}/typed2", f"{host}/typed3", f"{host}/new"]
        for address, name in zip(kept, ("typed2", "typed3", "new")):
            type_and_go(desk1, address, COLOURS[name])
        ok("GO! opened three pages at once while the server was down")
        if program.window(ERROR_BOX) is not None:
            fail("an error box came up while the server was down")
        desk1.close_with_keys(app1, "alt+F4 while the server is down")
        ok("desk 1 closed with exit code 0 while the server was down")

        desk2.activate()
        wait_for(lambda: sign_shown(desk2), "desk 2's sign")
        server.ask("start")
        wait_for(lambda: not sign_shown(desk2), "desk 2's sign to clear once the server answers")
        ok("desk 2, running all along, showed the sign while the server was down and cleared it after")
        app1, desk1 = start_desk(works[0])
        expected = [shared] + kept
        wait_for(lambda: addresses(admin) == expected, "the kept addresses on the server, once each")
        ok("the next start wrote the three kept addresses to the server, once each")
        if sign_shown(desk1):
            fail("the sign is shown while the server answers")
        ok("no sign while the server answers")
        for app, desk in ((app1, desk1), (app2, desk2)):
            desk.close_with_keys(app)
        if addresses(admin) != expected:
            fail(f"the server holds {addresses(admin)}")
    except SystemExit:
        # What the desks said, and what the server held, for the failure to be read.
        for n, work in enumerate(works, start=1):
            log = os.path.join(work, "stderr.log")
            if os.path.exists(log):  # a desk not started yet said nothing
                with open(log, errors="replace") as said:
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
    program.use_command_line()
    scenario()
