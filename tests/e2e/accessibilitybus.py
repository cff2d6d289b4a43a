"""A session bus and an accessibility bus of a script's own, for a script started without them
(run-e2e): a program started inside is read as a screen reader reads it."""

import os
import subprocess


class AccessibilityBus:
    def __enter__(self):
        self.session = subprocess.Popen(
            ["dbus-daemon", "--session", "--nofork", "--print-address=1"],
            stdout=subprocess.PIPE,
            stderr=subprocess.DEVNULL,
            text=True,
        )
        self.saved = {
            name: os.environ.get(name) for name in ("DBUS_SESSION_BUS_ADDRESS", "QT_LINUX_ACCESSIBILITY_ALWAYS_ON")
        }
        os.environ["DBUS_SESSION_BUS_ADDRESS"] = self.session.stdout.readline().strip()
        os.environ["QT_LINUX_ACCESSIBILITY_ALWAYS_ON"] = "1"
        self.launcher = subprocess.Popen(
            ["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"],
            stdout=subprocess.DEVNULL,
            stderr=subprocess.DEVNULL,
        )
        # Read by the accessibility library when first used: only once the buses are there.
        from atspitree import wait_for_accessibility_bus

        wait_for_accessibility_bus()
        return self

    def __exit__(self, *_):
        for process in (self.launcher, self.session):
            process.terminate()
            process.wait()
        for name, value in self.saved.items():
            if value is None:
                os.environ.pop(name, None)
            else:
                os.environ[name] = value
