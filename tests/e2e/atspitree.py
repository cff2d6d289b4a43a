"""The program as a screen reader finds it on the accessibility bus: its controls, its web documents,
and pressing a control."""

import subprocess

import pyatspi

from waiting import wait_for


def program():
    desktop = pyatspi.Registry.getDesktop(0)
    for application in desktop:
        if application is not None and application.name == "zolanik":
            return application
    # The reader's list of applications is cached; one that registered while the list was read can
    # be missing from it until it is read again.
    desktop.clear_cache()
    return None


def role(node):
    """The node's role as these scripts name it: by the role itself, since the accessibility
    library's own names differ between releases (a push button is "button" in newer ones)."""
    if node.getRole() == pyatspi.ROLE_PUSH_BUTTON:
        return "push button"
    return node.getRoleName()


def controls(node, found=None, depth=0):
    """(role, name, description, node) of every named control below node, in tree order."""
    found = [] if found is None else found
    if depth > 12:
        return found
    for child in node:
        if child is None:
            continue
        if role(child) in ("push button", "combo box", "text", "dialog", "frame") or child.name:
            found.append((role(child), child.name, child.description, child))
        controls(child, found, depth + 1)
    return found


def document_paths(root):
    """The accessibility bus paths of every web document a screen reader finds, in tree order."""
    found = []

    def walk(node, depth=0):
        for child in node:
            if child is None:
                continue
            if child.getRoleName().startswith("document"):
                found.append(child.path)
            elif depth < 12:
                walk(child, depth + 1)

    walk(root)
    return found


def control(name, role=None):
    """The program's control with this name (and role, when given); None while there is none."""
    root = program()
    if root is None:
        return None
    return next((node for r, n, _, node in controls(root) if n == name and role in (None, r)), None)


def documents(root):
    """The text of every web document a screen reader finds, in tree order."""
    found = []

    def text_below(node, depth=0):
        parts = [node.name or ""]
        try:
            text = node.queryText()
            parts.append(text.getText(0, text.characterCount))
        except NotImplementedError:
            pass
        if depth < 12:
            parts += [text_below(child, depth + 1) for child in node if child is not None]
        return " ".join(p for p in parts if p)

    def walk(node, depth=0):
        for child in node:
            if child is None:
                continue
            if child.getRoleName().startswith("document"):
                found.append(text_below(child))
            elif depth < 12:
                walk(child, depth + 1)

    walk(root)
    return found


def press(node):
    node.queryAction().doAction(0)


def press_from_another_process(description):
    """Presses the program's control with this description from another process: a press that opens
    a modal window gets its reply only once that window has closed."""
    subprocess.Popen(
        [
            "/usr/bin/python3",
            "-c",
            "import pyatspi, sys\n"
            "for a in pyatspi.Registry.getDesktop(0):\n"
            "  if a and a.name == 'zolanik':\n"
            "    n = pyatspi.findDescendant(a, lambda x: x and x.description == sys.argv[1])\n"
            "    n.queryAction().doAction(0)\n",
            description,
        ],
        stdout=subprocess.DEVNULL,
        stderr=subprocess.DEVNULL,
    )


def wait_for_accessibility_bus():
    """Until the accessibility bus answers on the session bus, as a screen reader finds it."""
    wait_for(
        lambda: subprocess.run(
            [
                "dbus-send",
                "--session",
                "--print-reply",
                "--dest=org.a11y.Bus",
                "/org/a11y/bus",
                "org.a11y.Bus.GetAddress",
            ],
            capture_output=True,
        ).returncode
        == 0,
        "the accessibility bus",
    )
