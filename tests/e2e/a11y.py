# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 Vexa
"""Finding and reading widgets in a program's accessibility tree, and its top-level
windows (main window, message boxes, dialogs)."""

import warnings

from desktop import Atspi, wait_until
import x11

def states(acc):
    return {s.value_nick for s in acc.get_state_set().get_states()}


def descendants(acc, depth=12):
    for i in range(acc.get_child_count()):
        child = acc.get_child_at_index(i)
        if child is None:
            continue
        yield child
        if depth > 1:
            yield from descendants(child, depth - 1)


def find_all(acc, role=None, name=None, has=(), lacks=()):
    """Descendants by role name ("push button"), accessible name and states."""
    def fits(c):
        if role is not None and c.get_role_name() != role:
            return False
        if name is not None and c.get_name() != name:
            return False
        if not has and not lacks:
            return True
        own = states(c)
        return set(has) <= own and not set(lacks) & own
    return [c for c in descendants(acc) if fits(c)]


def find(acc, role=None, name=None, has=(), lacks=()):
    found = find_all(acc, role, name, has, lacks)
    if len(found) != 1:
        raise LookupError("{} matches for role={!r} name={!r} has={} lacks={}".format(
            len(found), role, name, has, lacks))
    return found[0]


def text_of(acc):
    return acc.get_text(0, -1)


class Window:
    """A top-level window of the program: main window, message box, dialog."""

    def __init__(self, app, acc):
        self.app = app
        self.acc = acc

    @property
    def title(self):
        return self.acc.get_name()

    @property
    def role(self):
        return self.acc.get_role_name()

    def showing(self):
        try:
            return "showing" in states(self.acc)
        except Exception:  # the window is gone, and its accessible with it
            return False

    def text(self):
        """The texts of the window's labels, one a line: a message box's prompt."""
        return "\n".join(n for n in (lbl.get_name() for lbl in find_all(self.acc, "label")) if n)

    def button(self, caption):
        return find(self.acc, "push button", caption)

    def buttons(self):
        return [b.get_name() for b in find_all(self.acc, "push button")]

    def press(self, caption):
        """Presses a button by its caption (without "&")."""
        self.app.press(self.button(caption))

    def answer(self, caption):
        """Presses a button that closes the window, and waits until it has closed."""
        self.press(caption)
        wait_until(lambda: not self.showing(), "'{}' to close".format(self.title))

    def x_window(self):
        return self.app.x_window(self.title)

    def close(self):
        """Presses the close box, as a window manager passes it on."""
        with x11.Display(self.app.desktop.display) as dpy:
            dpy.request_close(self.x_window())

    # Dialogs: Qt's own file dialog and lists such as the language chooser.
    def choose_file(self, path, accept=None):
        """Puts a path in a file dialog's file-name box and accepts it, with the button
        `accept` (its caption) or, without one, with the Enter key."""
        name_box = find(self.acc, "text", has=("editable", "focusable"), lacks=("multi-line",))
        name_box.set_text_contents(path)
        wait_until(lambda: text_of(name_box) == path, "the file name to show")
        if accept:
            self.press(accept)
        else:
            self.app.focus(name_box, self)
            self.app.keys("Return")

    def list_entries(self, role="list item"):
        return [e.get_name() for e in find_all(self.acc, role)]

    def select_entry(self, name, role="list item"):
        """Clicks an entry of a list, as a user does."""
        entry = find(self.acc, role, name)
        self.app.click(entry, self)
        wait_until(lambda: "selected" in states(entry), "'{}' to be selected".format(name))

    def choose_entry(self, name, role="list item"):
        """Clicks an entry of a list whose choice closes the window, and waits until it
        has closed."""
        self.app.click(find(self.acc, role, name), self)
        wait_until(lambda: not self.showing(), "'{}' to close".format(self.title))


def children(acc, role):
    found = (acc.get_child_at_index(i) for i in range(acc.get_child_count()))
    return [c for c in found if c is not None and c.get_role_name() == role]


def action_index(acc, name):
    with warnings.catch_warnings():
        # The replacement of get_action_name comes with a later libatspi than Debian's.
        warnings.simplefilter("ignore", DeprecationWarning)
        for i in range(Atspi.Action.get_n_actions(acc)):
            if Atspi.Action.get_action_name(acc, i) == name:
                return i
    raise LookupError("{!r} has no action {!r}".format(acc.get_name(), name))
