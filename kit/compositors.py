"""Wayland compositors of our own for the end-to-end tests and the benchmarks, each with its own
runtime folder and socket: Weston (frames of windows left to the client, as on GNOME) and Sway
(frames drawn by the compositor, as on KDE Plasma). Both draw with pixman: no GPU is needed."""

import json
import os
import re
import subprocess
import tempfile
import threading

from waiting import wait_for

WIDTH, HEIGHT = 1280, 800


def private_folder(prefix, owner=None):
    folder = tempfile.mkdtemp(prefix=prefix)
    os.chmod(folder, 0o700)
    if owner is not None:
        os.chown(folder, owner, owner)
    return folder


class Compositor:
    def __init__(self, command, env, socket_folder, socket):
        self.socket = os.path.join(socket_folder, socket)
        self.client_runtime = private_folder("zolanik-client-run-")
        self.log = open(os.path.join(socket_folder, "compositor.log"), "w")
        self.process = subprocess.Popen(command, env=env, stdout=self.log, stderr=subprocess.STDOUT)
        wait_for(lambda: self.process.poll() is None and self.ready(), f"{command[0]} to take clients")

    def client_env(self, base=None):
        """What a Wayland client started here needs: the socket by its path, a runtime folder of its own."""
        env = dict(
            base if base is not None else os.environ,
            WAYLAND_DISPLAY=self.socket,
            XDG_RUNTIME_DIR=self.client_runtime,
            QT_QPA_PLATFORM="wayland",
        )
        env.pop("DISPLAY", None)
        return env

    def stop(self):
        self.process.terminate()
        self.process.wait(timeout=30)


class Weston(Compositor):
    """backend: "headless", or "x11" on the display in DISPLAY, which gives a seat that xdotool drives."""

    def __init__(self, backend):
        runtime = private_folder("zolanik-weston-")
        super().__init__(
            [
                "weston",
                f"--backend={backend}-backend.so",
                "--use-pixman",
                "--shell=desktop-shell.so",
                "--idle-time=0",
                "--socket=wayland-zolanik",
                f"--width={WIDTH}",
                f"--height={HEIGHT}",
                "--debug",
            ],
            dict(os.environ, XDG_RUNTIME_DIR=runtime),
            runtime,
            "wayland-zolanik",
        )

    def ready(self):
        return self.panel() is not None

    def scene(self):
        """The compositor's views, topmost first: (description, (x1, y1, x2, y2))."""
        out = subprocess.run(
            ["weston-debug", "scene-graph"], env=self.client_env(), capture_output=True, text=True, timeout=30
        ).stdout
        views = re.findall(
            r"View \d+(?:-\d+)* \((.*)\):\n\s*position: \((-?\d+), (-?\d+)\) -> \((-?\d+), (-?\d+)\)", out
        )
        return [(description, tuple(int(v) for v in rest)) for description, *rest in views]

    def window(self, title):
        """The place of the top-level window with this title, or None."""
        return next(
            (place for description, place in self.scene() if f"top-level window '{title}'" in description), None
        )

    def above(self, upper, lower):
        order = [description for description, _ in self.scene()]
        found = [next((i for i, d in enumerate(order) if f"top-level window '{t}'" in d), None) for t in (upper, lower)]
        return None not in found and found[0] < found[1]

    def panel(self):
        return next((place for description, place in self.scene() if "panel for output" in description), None)

    def work_area(self):
        """Where a maximised window goes: the output below the panel."""
        return (0, self.panel()[3], WIDTH, HEIGHT)

    def protocol(self):
        """Every message between Weston and its clients from now on, as lines gathered as they come;
        stop with .terminate() on the returned process."""
        stream = subprocess.Popen(
            ["weston-debug", "proto"],
            env=self.client_env(),
            stdout=subprocess.PIPE,
            stderr=subprocess.DEVNULL,
            text=True,
            errors="replace",
        )
        stream.lines = []
        threading.Thread(target=lambda: stream.lines.extend(stream.stdout), daemon=True).start()
        return stream

    def colour_share(self, colour):
        """The share of the output's pixels that have this colour, from the compositor's screenshot."""
        shots = tempfile.mkdtemp()
        subprocess.run(["weston-screenshooter"], env=self.client_env(), cwd=shots, capture_output=True, timeout=30)
        names = os.listdir(shots)
        if not names:
            return 0.0
        histogram = subprocess.run(
            ["convert", os.path.join(shots, names[0]), "-alpha", "off", "-format", "%c", "histogram:info:-"],
            capture_output=True,
            text=True,
        ).stdout
        counts = {m.group(2).lower(): int(m.group(1)) for m in re.finditer(r"(\d+):.*#([0-9A-Fa-f]{6})", histogram)}
        return counts.get(colour, 0) / (WIDTH * HEIGHT)


class Sway(Compositor):
    """Headless. Sway refuses to run as root: as root, it runs as nobody."""

    def __init__(self):
        nobody = 65534 if os.getuid() == 0 else None
        runtime = private_folder("zolanik-sway-", nobody)
        config = os.path.join(private_folder("zolanik-sway-config-", nobody), "config")
        with open(config, "w") as f:
            f.write(f"output HEADLESS-1 resolution {WIDTH}x{HEIGHT}\n")
        os.chmod(config, 0o644)
        env = dict(
            os.environ,
            XDG_RUNTIME_DIR=runtime,
            WLR_BACKENDS="headless",
            WLR_RENDERER="pixman",
            WLR_LIBINPUT_NO_DEVICES="1",
            HOME=runtime,
        )
        env.pop("DISPLAY", None)
        command = ["sway", "-c", config]
        if nobody is not None:
            command = ["setpriv", f"--reuid={nobody}", f"--regid={nobody}", "--clear-groups"] + command
        self.runtime = runtime
        super().__init__(command, env, runtime, "wayland-1")

    def ready(self):
        return os.path.exists(self.socket) and self.ipc() is not None

    def ipc(self):
        sockets = [n for n in os.listdir(self.runtime) if n.startswith("sway-ipc.")]
        return os.path.join(self.runtime, sockets[0]) if sockets else None

    def windows(self):
        """Every window Sway manages: its title, the frame Sway draws around it, and its place."""
        out = subprocess.run(
            ["swaymsg", "-s", self.ipc(), "-r", "-t", "get_tree"], capture_output=True, text=True, timeout=30
        ).stdout
        found = []

        def walk(node):
            if node.get("pid"):
                found.append(
                    {
                        "title": node.get("name"),
                        "border": node.get("border"),
                        "rect": node.get("rect"),
                        "title_bar": node.get("deco_rect", {}).get("height", 0),
                    }
                )
            for child in node.get("nodes", []) + node.get("floating_nodes", []):
                walk(child)

        walk(json.loads(out))
        return found

    def window(self, title):
        return next((w for w in self.windows() if w["title"] == title), None)
