#!/usr/bin/env python3
"""Installed like any Linux program: into a prefix, as the Debian package, and run as an ordinary
user with the web engine's sandbox on.
Usage: installed.py BUILD_DIR SCENARIO (inside run-e2e's display and window manager)"""
import os
import shutil
import sqlite3
import subprocess
import tempfile

from desk import BUTTON, PAGE
from processes import renderers
import program
from program import COLOURS, click, close_window, painted, pixel, run, serve_standard, stop, window
from waiting import fail, ok, summary, wait_for

pages = serve_standard()


def installed_prefix():
    prefix = tempfile.mkdtemp(prefix="zolanik-prefix-")
    subprocess.run(["cmake", "--install", program.BUILD, "--prefix", prefix], check=True, stdout=subprocess.DEVNULL)
    return prefix, prefix


def extracted_package():
    """The Debian package, built as scripts/package builds it, unpacked into a folder."""
    subprocess.run(["cpack", "-G", "DEB"], cwd=program.BUILD, check=True, stdout=subprocess.DEVNULL)
    package = max(
        (os.path.join(program.BUILD, f) for f in os.listdir(program.BUILD) if f.endswith(".deb")), key=os.path.getmtime
    )
    checked = subprocess.run(["lintian", "--fail-on", "error,warning", package], capture_output=True, text=True)
    if checked.returncode != 0:
        fail(f"lintian: {checked.stdout}{checked.stderr}")
    ok("the package passes lintian")
    root = tempfile.mkdtemp(prefix="zolanik-deb-")
    subprocess.run(["dpkg-deb", "-x", package, root], check=True)
    return root, os.path.join(root, "usr")


def installed_scenario(make_prefix=installed_prefix):
    """Installed like any Linux program into a prefix of its own: the desktop files validate, and the
    menu's launcher, in a fresh home, prepares the user's folder once, opens the window, and the
    program finds its engine from where it is installed (the build tree's copy moved away)."""
    root, prefix = make_prefix()
    desktop = os.path.join(prefix, "share/applications/org.zolanik.Zolanik.desktop")
    for check in (
        ["desktop-file-validate", desktop],
        [
            "appstreamcli",
            "validate",
            "--no-net",
            os.path.join(prefix, "share/metainfo/org.zolanik.Zolanik.metainfo.xml"),
        ],
    ):
        done = subprocess.run(check, capture_output=True, text=True)
        if done.returncode != 0:
            fail(f"{check[0]}: {done.stdout}{done.stderr}")
    ok("desktop entry and AppStream metadata validate")

    built_module = os.path.join(program.BUILD, "lib", "zolanik")
    os.rename(built_module, built_module + ".away")
    home = tempfile.mkdtemp(prefix="zolanik-home-")
    env = dict(os.environ, HOME=home, XDG_RUNTIME_DIR=os.path.join(home, "run"))
    env.pop("XDG_DATA_HOME", None)
    os.makedirs(env["XDG_RUNTIME_DIR"], mode=0o700)
    launcher = os.path.join(prefix, "bin/zolanik-launcher")
    folder = os.path.join(home, ".local/share/zolanik")
    app = None
    try:
        app = subprocess.Popen([launcher], cwd="/", env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        wait_for(lambda: window() is not None, "the window opened by the launcher")
        with open(os.path.join(folder, "ai.ini")) as f:
            if f.read() != "[Today]\nB1=\nB2=\nB3=\nB4=\nB5=\n\n[Search]\nA=\n":
                fail("the first run's ai.ini is not the empty one")
        if sqlite3.connect(os.path.join(folder, "db1.mdb")).execute("SELECT count(*) FROM a").fetchone() != (0,):
            fail("the first run's db1.mdb is not an empty address database")
        wm_class = subprocess.run(["xprop", "-id", window(), "WM_CLASS"], capture_output=True, text=True).stdout
        with open(desktop) as f:
            wanted = next(l.split("=", 1)[1].strip() for l in f if l.startswith("StartupWMClass="))
        if f'"{wanted}"' not in wm_class:
            fail(f"the window's class {wm_class.strip()} is not the menu entry's {wanted}")
        close_window(app, window())
        ok("the first run prepared the folder, ai.ini and db1.mdb, and opened the window")

        with open(os.path.join(folder, "ai.ini"), "w") as f:
            f.write(f"[Today]\nB1={pages.base}/p1\n[Search]\nA=\n")
        before = {name: open(os.path.join(folder, name), "rb").read() for name in ("ai.ini", "db1.mdb")}
        app = subprocess.Popen([launcher], cwd="/", env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        wait_for(lambda: window() is not None, "the window of the second run")
        wait_for(painted, "the window of the second run painted")
        click(*BUTTON[1])
        wait_for(lambda: pages.seen("p1"), "the bookmark's page, with the build tree's engine moved away")
        after = {name: open(os.path.join(folder, name), "rb").read() for name in ("ai.ini", "db1.mdb")}
        if after != before:
            fail("the second run changed the user's files")
        close_window(app, window())
        ok("the second run left the files as they were and opened the bookmark from the installed engine")
    finally:
        os.rename(built_module + ".away", built_module)
        stop(app)
        shutil.rmtree(root, ignore_errors=True)
    summary()


def sandboxed_scenario():
    """The installed program as an ordinary user, with the web engine's sandbox on (nothing turns it
    off): a page opens, and its renderer runs in user and PID namespaces of its own."""
    as_nobody = ["setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups"]
    if subprocess.run(as_nobody + ["unshare", "-U", "true"]).returncode != 0:
        print("SKIP: this kernel refuses unprivileged user namespaces; the sandbox cannot be shown here")
        return
    root, prefix = installed_prefix()
    os.chmod(root, 0o755)
    home = tempfile.mkdtemp(prefix="zolanik-nobody-")
    folder = os.path.join(home, ".local/share/zolanik")
    os.makedirs(folder)
    os.makedirs(os.path.join(home, "run"), mode=0o700)
    with open(os.path.join(folder, "ai.ini"), "w") as f:
        f.write(f"[Today]\nB1={pages.base}/p1\n[Search]\nA=\n")
    auth = os.path.join(home, "xauthority")
    cookie = subprocess.run(
        ["xauth", "-f", os.environ["XAUTHORITY"], "nextract", "-", os.environ["DISPLAY"]],
        capture_output=True,
        text=True,
    ).stdout
    subprocess.run(["xauth", "-f", auth, "nmerge", "-"], input=cookie, text=True, check=True)
    os.chmod(home, 0o755)
    subprocess.run(["chown", "-R", "nobody:nogroup", home], check=True)
    env = [
        "env",
        "-i",
        f"HOME={home}",
        f"DISPLAY={os.environ['DISPLAY']}",
        f"XAUTHORITY={auth}",
        f"XDG_RUNTIME_DIR={home}/run",
        "PATH=/usr/bin:/bin",
        "LANG=C.UTF-8",
    ]
    app = None
    try:
        app = subprocess.Popen(
            as_nobody + env + [os.path.join(prefix, "bin/zolanik-launcher")],
            stdout=subprocess.DEVNULL,
            stderr=subprocess.DEVNULL,
        )
        wait_for(lambda: window() is not None, "the window of the program run as nobody")
        wait_for(painted, "the window of the program run as nobody painted")
        click(*BUTTON[1])
        wait_for(lambda: pixel(*PAGE) == COLOURS["p1"], "the page, opened with the sandbox on")
        found = renderers(app.pid)
        if not found:
            fail("no renderer process")
        for kind in ("user", "pid"):
            mine = os.readlink(f"/proc/{app.pid}/ns/{kind}")
            theirs = {os.readlink(f"/proc/{r}/ns/{kind}") for r in found}
            if mine in theirs:
                fail(f"a renderer shares the program's {kind} namespace: not sandboxed")
        with open(f"/proc/{app.pid}/environ", "rb") as f:
            if b"QTWEBENGINE_DISABLE_SANDBOX" in f.read():
                fail("the sandbox was turned off")
        ok(f"run as nobody with the sandbox on, the page opened; {len(found)} renderer(s) in namespaces of their own")
        close_window(app, window())
    finally:
        stop(app)
        subprocess.run(["rm", "-rf", home, root])
    summary()


if __name__ == "__main__":
    run(
        {
            "installed": installed_scenario,
            "package": lambda: installed_scenario(extracted_package),
            "sandboxed": sandboxed_scenario,
        }
    )
