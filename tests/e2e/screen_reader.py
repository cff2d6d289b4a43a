#!/usr/bin/python3
"""zolanik read and driven as a screen reader does: through AT-SPI on a real accessibility bus, the
real program under a virtual display. Usage: screen_reader.py BUILD_DIR   (see run-session)"""
import os
import sqlite3
import subprocess
import sys

from atspitree import (
    control,
    controls,
    document_paths,
    documents,
    press,
    press_from_another_process,
    program,
    role,
    wait_for_accessibility_bus,
)
from colourpages import PAGE_COLOURS, ColourPages
from waiting import fail, ok, summary, wait_for
from workfolder import bookmarks, working_folder

BUILD = None  # the build folder, from the command line: see main()
pages = ColourPages(PAGE_COLOURS)


def main():
    global BUILD
    BUILD = os.path.abspath(sys.argv[1])
    wait_for_accessibility_bus()
    work = working_folder(BUILD, bookmarks([f"{pages.base}/p1", f"{pages.base}/p2"]), "zolanik-atspi-")
    env = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", XDG_DATA_HOME=os.path.join(work, "data"))
    log = os.path.join(work, "stderr.log")
    app = subprocess.Popen(
        [os.path.join(BUILD, "app/zolanik")], cwd=work, env=env, stdout=subprocess.DEVNULL, stderr=open(log, "ab")
    )
    try:
        root = wait_for(program, "the program on the accessibility bus")
        wait_for(lambda: control("Адрес"), "the window's controls")
        seen = {(role, name, description) for role, name, description, _ in controls(root)}
        expected = [
            ("push button", "Закладка 1: 127.0.0.1", f"{pages.base}/p1"),
            ("push button", "Закладка 3: пусто", ""),
        ]
        expected += [("push button", "изм. адрес", f"Изменить адрес закладки {n}") for n in range(1, 6)]
        expected += [
            ("push button", "GO!", "Открыть адрес из строки адреса и запомнить его"),
            ("push button", "ПОИСК  ГОСТЕВЫХ", "Открыть страницу поиска"),
            ("combo box", "Адрес", "Адрес страницы; GO! открывает его и запоминает"),
            ("label", "http://", ""),
        ]
        for row in expected:
            if row not in seen:
                fail(f"not read as expected: {row}; read: {sorted(r for r in seen if r[0] == row[0])}")
        ok(f"{len(expected)} controls read with their roles, names and descriptions")
        windows = [(role(child), child.name) for child in root if child is not None]
        if ("frame", "ЗОЛАНИК") not in windows:
            fail(f"the main window is not read as a frame named ЗОЛАНИК: {windows}")
        ok("the main window is read as a frame named ЗОЛАНИК")

        bookmark = control("Закладка 1: 127.0.0.1")
        press(bookmark)
        wait_for(lambda: pages.seen("p1"), "the bookmark's page, pressed through AT-SPI")
        ok("pressing bookmark 1 through AT-SPI opened its page")
        # The shown pane's page is reachable; the spare view the engine keeps ready is not.
        wait_for(lambda: len(documents(program())) == 1, "one web document: the shown pane's")
        first = document_paths(program())
        press(control("Закладка 2: 127.0.0.1"))
        wait_for(lambda: pages.seen("p2"), "bookmark 2's page")

        # Bookmark 2's page alone, a document other than bookmark 1's: the collapsed pane's page is
        # not read at all.
        def only_bookmark_2():
            found = document_paths(program())
            return len(found) == 1 and found != first

        if not wait_for(only_bookmark_2, "bookmark 2's page as the one web document read", fail_after=False):
            fail(f"web documents read with bookmark 2's pane shown: {document_paths(program())}, before {first}")
        ok("the shown pane's page is read, the collapsed pane and the spare are not")

        # The editor waits in an event loop of its own: press its button from another process.
        press_from_another_process("Изменить адрес закладки 2")
        field = wait_for(lambda: control("Адрес закладки 2"), "the editor's field, named by its bookmark")
        dialogs = [name for role, name, _, _ in controls(program()) if role in ("dialog", "frame")]
        if "Переопределение кнопки  № 2" not in dialogs:
            fail(f"the editor is not announced by its caption: {dialogs}")
        field.queryEditableText().setTextContents(f"{pages.base}/p3")
        press(control("OK", "push button"))
        wait_for(lambda: f"B2={pages.base}/p3" in open(os.path.join(work, "ai.ini")).read(), "the key written")
        ok("the editor, opened, filled and confirmed through AT-SPI, wrote the new address")

        notice_read_as_an_alert(work)
    except SystemExit:
        state = "was still running" if app.poll() is None else f"had exited with {app.returncode}"
        with open(log, errors="replace") as f:
            print(f"The program {state}; it printed:\n{f.read()[-4000:]}")
        raise
    finally:
        app.kill()
        pages.shutdown()
    summary()


def notice_read_as_an_alert(work):
    """A notice that comes by itself stands inside the window, without a title: a screen reader
    finds it as an alert, its words its name. Here db1.mdb is held by another copy and a folder
    stands where its queue's file would be, so "GO!" can keep the address only in memory."""
    os.mkdir(os.path.join(work, ".db1.mdb.queue"))
    other = sqlite3.connect(os.path.join(work, "db1.mdb"), isolation_level=None)
    other.execute("BEGIN EXCLUSIVE")
    try:
        address = f"{pages.base}/p4"
        # Named by the address it shows now.
        box = next((node for r, _, _, node in controls(program()) if r == "combo box"), None)
        if box is None:
            fail(f"no address box: {[(r, n) for r, n, _, _ in controls(program())]}")
        field = next((node for r, _, _, node in controls(box) if r == "text"), None)
        if field is None:
            fail(f"the address box has no text field: {controls(box)}")
        field.queryEditableText().setTextContents(address)
        press(control("GO!", "push button"))

        def alerts():
            window = next((w for w in program() if w is not None and w.name == "ЗОЛАНИК"), None)
            return [name for r, name, _, _ in controls(window) if r == "alert"] if window else []

        said = wait_for(lambda: [name for name in alerts() if address in name], "the notice, as an alert")
        if "сохранён на диске, как только это станет возможно" not in said[0]:
            fail(f"the alert's words are not the notice's: {said}")
        ok("a notice inside the window is read there as an alert, its words readable")
    finally:
        other.rollback()
        other.close()


if __name__ == "__main__":
    main()
