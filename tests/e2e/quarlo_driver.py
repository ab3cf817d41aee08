# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 Vexa
"""Drives the real Quarlo from outside, as a user does: through its accessibility tree
(what a screen reader reads) for finding and reading widgets, and through real keys and
clicks (xdotool) where a user would type or click.

A `Sandbox` is one user's world: a program folder holding a copy of the built program
and its files, a home, a configuration folder and a runtime folder. `Sandbox.start()`
runs the program in it and gives an `App`.
"""

import os
import shutil
import signal
import socket
import subprocess
import tempfile

from a11y import Window, action_index, children, find, states, text_of
import desktop as desktop_module
from desktop import Atspi, wait_until, spawn, stop, watch
import x11

HTTP_MODULE = "quarlo-http.so"
PROGRAM_NAME = "quarlo"
CRLF = "\r\n"
SETTINGS_SECTION = "[Vexa - Quarlo v2.0 - Config]"
_DROPPED = ("XDG_CURRENT_DESKTOP", "DESKTOP_SESSION", "QT_QPA_PLATFORMTHEME", "SESSION_MANAGER",
            "QT_ACCESSIBILITY", "LANGUAGE", "LC_ALL", "LC_NUMERIC", "LC_MESSAGES", "http_proxy",
            "https_proxy", "HTTP_PROXY", "HTTPS_PROXY", "all_proxy", "ALL_PROXY")


OUTPUT_LINES = 80  # room for a sanitizer's report and its stack


class ProgramCrashed(AssertionError):
    pass


class App:
    """One run of the program."""

    def __init__(self, sandbox, proc, log):
        self.sandbox = sandbox
        self.desktop = sandbox.desktop
        self.proc = proc
        self.log = log
        self._root = None
        self.exit_seen = False  # the scenario looked at how the program ended
        self._stopping = False
        desktop_module.guards.append(self.check_alive)

    # How it ended.
    def crash(self):
        """A description of the program's death by a signal, with the end of its output
        (where a sanitizer writes its report); None while it runs or after a normal end."""
        code = self.proc.poll()
        if code is None or code >= 0:
            return None
        if self._stopping and code in (-signal.SIGTERM, -signal.SIGKILL):
            return None  # our own signals at the tear-down
        try:
            name = signal.Signals(-code).name
        except ValueError:
            name = "unknown signal"
        return "the program crashed (signal {}) [{}]\n{}".format(-code, name, self.output_tail())

    def check_alive(self):
        """Raises at once when the program died of a signal."""
        crash = self.crash()
        if crash:
            raise ProgramCrashed(crash)

    def unexpected_end(self):
        """How the program ended when no scenario step waited for its end, or None."""
        if self.exit_seen or self.proc.poll() is None:
            return None
        return self.crash() or "the program ended by itself (exit status {})\n{}".format(
            self.proc.returncode, self.output_tail())

    def output_tail(self):
        lines = self.output().splitlines()
        if not lines:
            return "(the program wrote nothing)"
        shown = lines[-OUTPUT_LINES:]
        head = ("--- the program's output ---" if len(shown) == len(lines)
                else "--- the last {} lines of the program's output ---".format(len(shown)))
        return "\n".join([head, *shown, "---"])

    # Finding things.
    def root(self):
        if self._root is None:
            self._root = wait_until(self._find_root, "the program in the accessibility tree")
        return self._root

    def _find_root(self):
        if self.proc.poll() is not None:
            self.check_alive()
            raise AssertionError("the program ended with {} before it showed\n{}".format(
                self.proc.returncode, self.output_tail()))
        desktop = Atspi.get_desktop(0)
        for i in range(desktop.get_child_count()):
            app = desktop.get_child_at_index(i)
            try:
                if app is not None and app.get_process_id() == self.proc.pid:
                    return app
            except Exception:  # an application that went away meanwhile
                continue
        return None

    def windows(self):
        root = self.root()
        found = []
        for i in range(root.get_child_count()):
            child = root.get_child_at_index(i)
            if child is not None and "showing" in states(child):
                found.append(Window(self, child))
        return found

    def window(self, title=None, roles=None, timeout=None):
        """Waits for a shown top-level window by title and/or role names."""
        def match():
            for w in self.windows():
                if (title is None or w.title == title) and (roles is None or w.role in roles):
                    return w
            return None
        return wait_until(match, "a window titled {!r}".format(title), timeout)

    def main_window(self):
        return self.window("Quarlo", ("frame",))

    def shown_main_window(self):
        """Waits for the main window at start-up; a box that comes first (a report of a
        failed start-up step) fails at once, with its text."""
        def match():
            for w in self.windows():
                if w.role in ("alert", "dialog"):
                    raise AssertionError("a box came before the main window: {!r}\n{}".format(
                        w.title, w.text()))
                if w.title == "Quarlo" and w.role == "frame":
                    return w
            return None
        return wait_until(match, "the main window")

    def box(self, title=None, timeout=None):
        """Waits for a message box."""
        return self.window(title, ("alert", "dialog"), timeout)

    def boxes(self):
        return [w for w in self.windows() if w.role in ("alert", "dialog")]

    def menu_item(self, *path):
        node = find(self.main_window().acc, "menu bar")
        for caption in path:
            if node.get_role_name() == "menu item":
                node = children(node, "popup menu")[0]
            items = children(node, "menu item")
            named = [c for c in items if c.get_name() == caption]
            if not named:
                raise LookupError("no menu item {!r} among {}".format(
                    caption, [c.get_name() for c in items]))
            node = named[0]
        return node

    def checked(self, *path):
        return "checked" in states(self.menu_item(*path))

    def enabled(self, *path):
        return "enabled" in states(self.menu_item(*path))

    def entry(self):
        return find(self.main_window().acc, "text", has=("editable",), lacks=("multi-line",))

    def history(self):
        return find(self.main_window().acc, "text", has=("multi-line",))

    def history_text(self):
        return text_of(self.history())

    def entry_text(self):
        return text_of(self.entry())

    def try_button(self):
        return find(self.main_window().acc, "push button")

    def menu_titles(self):
        """The captions of the menu bar, as a screen reader reads them."""
        return [m.get_name() for m in children(find(self.main_window().acc, "menu bar"),
                                                "menu item")]

    # Acting.
    def pick(self, *path):
        """Chooses a menu item. The call does not wait for the item's handler, which may
        be held up by a modal box: poll for its effect."""
        item = self.menu_item(*path)
        self.desktop.do_action_no_reply(item, action_index(item, "Press"))

    def press(self, button):
        """Presses a button through its accessible action (it takes effect a little later)."""
        button.do_action(action_index(button, "Press"))

    def x_window(self, title):
        def match():
            with x11.Display(self.desktop.display) as dpy:
                for window, name in dpy.windows_of(self.proc.pid):
                    if name == title:
                        return window
            return None
        return wait_until(match, "the X window {!r}".format(title))

    def xdotool(self, *args):
        subprocess.run(["xdotool", *map(str, args)], env=self.desktop.env, check=True,
                       timeout=30, stdout=subprocess.DEVNULL)

    def click(self, acc, window=None):
        """A real left click in the middle of a widget."""
        window = window or self.main_window()
        self.xdotool("windowfocus", self.x_window(window.title))
        box = acc.get_extents(Atspi.CoordType.SCREEN)
        self.xdotool("mousemove", box.x + box.width // 2, box.y + box.height // 2, "click", 1)

    def focus(self, acc, window=None):
        """Gives a widget the keyboard focus with a click, as a user does. Always a click:
        the program may believe its window active while the X focus is elsewhere."""
        self.click(acc, window)
        wait_until(lambda: "focused" in states(acc), "the keyboard focus")

    def keys(self, *names):
        """Real key presses (xdotool key names) into the focused widget."""
        self.xdotool("key", "--delay", 20, *names)

    def type_into(self, acc, text, window=None):
        """Replaces the text of a single-line box by typing, as a user does."""
        self.focus(acc, window)
        self.keys("ctrl+a", "BackSpace")
        wait_until(lambda: text_of(acc) == "", "the box to empty")
        if text:
            self.xdotool("type", "--delay", 15, "--", text)
        wait_until(lambda: text_of(acc) == text, "{!r} to be typed".format(text))

    def guess(self, text):
        """Types a guess, presses the try button with a real click and waits for the answer.
        Gives the message box that the try raised, or None when the history changed."""
        before = self.history_text()
        self.type_into(self.entry(), text)
        self.click(self.try_button())
        return self.wait_answer(before)

    def wait_answer(self, history_before):
        """Waits for a message box (given) or a change of the history (None)."""
        answer = wait_until(lambda: self.boxes() or self.history_text() != history_before,
                            "an answer in a box or in the history")
        return answer[0] if isinstance(answer, list) else None

    # Ending.
    def close(self):
        """Presses the main window's close box."""
        self.main_window().close()

    def send_signal(self, sig=signal.SIGTERM):
        self.proc.send_signal(sig)

    def wait_exit(self, timeout=None):
        """Waits for the end of the program and gives its exit status; its death by a
        signal fails the scenario as a crash."""
        self.exit_seen = True
        wait_until(lambda: self.proc.poll() is not None, "the program to end", timeout)
        return self.proc.returncode

    def running(self):
        return self.proc.poll() is None

    def kill(self):
        if self.check_alive in desktop_module.guards:
            desktop_module.guards.remove(self.check_alive)
        self._stopping = self._stopping or self.running()
        # Room for a slow clean end (a sanitizer's checks at exit) before SIGKILL.
        stop(self.proc, timeout=20)

    def output(self):
        with open(self.log, errors="replace") as f:
            return f.read()


class Adopted:
    """A program that another one started (the desktop's launcher) and that came back
    to us as subreaper when its launcher ended: waited for by its id, as a child."""

    def __init__(self, pid):
        self.pid = pid
        self.returncode = None

    def poll(self):
        if self.returncode is None:
            pid, status = os.waitpid(self.pid, os.WNOHANG)
            if pid:
                self.returncode = os.waitstatus_to_exitcode(status)
        return self.returncode

    def wait(self, timeout=None):
        try:
            wait_until(lambda: self.poll() is not None, "the program to end", timeout)
        except TimeoutError:
            raise subprocess.TimeoutExpired(str(self.pid), timeout)
        return self.returncode

    def send_signal(self, sig):
        os.kill(self.pid, sig)


class ClosedPort:
    """A port on 127.0.0.1 where nothing listens, held until `close()`: the socket is
    bound but never listens, so a connection is refused at once and no other program
    can take the port meanwhile."""

    def __init__(self):
        self._socket = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        self._socket.bind(("127.0.0.1", 0))
        self.url = "http://127.0.0.1:{}".format(self._socket.getsockname()[1])

    def close(self):
        self._socket.close()


class Sandbox:
    """A program folder with a copy of the built program, and a user's own folders. An
    installed program (`installed`) runs where it lies, with the files it ships: its
    folder is the package's, never written."""

    def __init__(self, desktop, binary, program_files, installed=False):
        self.desktop = desktop
        self.installed = installed
        self.root = tempfile.mkdtemp(prefix="quarlo-e2e-")
        watch("+", "folder", self.root)
        self.program_dir = os.path.join(self.root, "program")
        self.home = os.path.join(self.root, "home")
        self.config_dir = os.path.join(self.home, ".config")
        self.runtime_dir = os.path.join(self.root, "runtime")
        self.apps = []
        os.makedirs(self.config_dir)
        os.makedirs(self.runtime_dir, mode=0o700)
        self._closed = ClosedPort()
        self.command = os.path.join(self.program_dir, PROGRAM_NAME)
        if installed:
            self.command = binary
            self.program_dir = os.path.dirname(os.path.realpath(binary))
            return
        os.makedirs(self.program_dir)
        source = os.path.dirname(os.path.abspath(binary))
        shutil.copy2(binary, os.path.join(self.program_dir, PROGRAM_NAME))
        # Its HTTP code, which it loads from its own folder on the first request.
        shutil.copy2(os.path.join(source, HTTP_MODULE), self.program_dir)
        for relative in program_files:
            self.write(relative, _read_bytes(os.path.join(source, relative)))
        # The shipped files name the maker's server; a test reaches nothing but this
        # machine. A scenario that needs a server points these at its local stub.
        self.point_update_check_at(self._closed.url + "/quarlo/latest.txt")
        self.point_reports_at(self._closed.url + "/quarlo/bug.php")

    def point_update_check_at(self, url):
        """Update.cfg: the remote version file's address, then the local version file."""
        self.write("Update.cfg", "url=" + url + "\r\nfile=version.txt\r\n")

    def point_reports_at(self, url, access="TEST"):
        self.write("Report.cfg", "[Report]\r\nUrl=" + url + "\r\nAcces=" + access + "\r\n")

    @property
    def settings_file(self):
        return os.path.join(self.config_dir, "Vexa", "Quarlo v2.ini")

    def write_settings(self, language="Francais", level=11, update_at_start=False):
        """A settings file in the form the program writes. Without the update check at
        start-up by default: a scenario about something else must not wait for it."""
        return self.write(os.path.basename(self.settings_file),
                          settings_text(language, level, update_at_start),
                          folder=os.path.dirname(self.settings_file))

    def read_settings(self):
        """The lines of the settings file, without their CR LF. Fails on a file that does not end each line with CR LF."""
        data = _read_bytes(self.settings_file).decode()
        if not data.endswith(CRLF):
            raise AssertionError("the settings file does not end with CR LF: " + repr(data))
        lines = data[:-len(CRLF)].split(CRLF)
        if any("\r" in line or "\n" in line for line in lines):
            raise AssertionError("a line break that is not CR LF: " + repr(data))
        return lines

    def path(self, relative):
        return os.path.join(self.program_dir, relative)

    def write(self, relative, data, folder=None):
        """Writes a file under the program folder (or `folder`); gives its path."""
        if self.installed and folder is None and not os.path.isabs(relative):
            raise AssertionError("an installed program's folder is not the test's to write")
        path = os.path.join(folder or self.program_dir, relative)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(data.encode() if isinstance(data, str) else data)
        return path

    def write_stand_in(self, relative, marker="ran.txt"):
        """An executable stand-in for an outside program (such as the updater): when
        started, it writes its arguments to `marker` in the program folder and ends."""
        path = self.write(relative, '#!/bin/sh\nprintf "%s\\n" "$@" > "{}"\n'.format(
            self.path(marker)))
        os.chmod(path, 0o755)
        return path

    def environment(self, extra=None):
        env = {k: v for k, v in self.desktop.env.items() if k not in _DROPPED}
        env.update(HOME=self.home, XDG_CONFIG_HOME=self.config_dir,
                   XDG_DATA_HOME=os.path.join(self.home, ".local", "share"),
                   XDG_CACHE_HOME=os.path.join(self.home, ".cache"),
                   XDG_RUNTIME_DIR=self.runtime_dir, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1",
                   QT_QPA_PLATFORM="xcb", GSETTINGS_BACKEND="memory", LANG="C.UTF-8",
                   no_proxy="127.0.0.1,localhost", NO_PROXY="127.0.0.1,localhost")
        env.update(extra or {})
        return env

    def start(self, *args, env=None, wait_main=True):
        """Runs the program with these command-line arguments. With `wait_main`, waits for
        the main window and gives it the keyboard focus (nothing else would)."""
        log = os.path.join(self.root, "output-{}.txt".format(len(self.apps) + 1))
        with open(log, "wb") as out:
            proc = spawn([self.command, *args], env=self.environment(env), stdout=out,
                         cwd=self.home)
        return self._started(proc, log, wait_main)

    def _started(self, proc, log, wait_main):
        app = App(self, proc, log)
        self.apps.append(app)
        if wait_main:
            main = app.shown_main_window()
            app.xdotool("windowfocus", app.x_window(main.title))
        return app

    def open_with_desktop(self, path):
        """Opens a file as a file manager does (`gio open`): the desktop's databases
        choose the entry for the file's type, whose command the launcher starts. Gives
        the program so started once its main window shows."""
        log = os.path.join(self.root, "output-{}.txt".format(len(self.apps) + 1))
        with open(log, "wb") as out:
            launcher = spawn(["gio", "open", path], env=self.environment(), stdout=out,
                             cwd=self.home)
        code = wait_until(lambda: launcher.poll() is not None and [launcher.returncode],
                          "gio open to end")[0]
        stop(launcher)
        if code != 0:
            raise AssertionError("gio open ended with {}:\n{}".format(code, open(log).read()))
        program = os.path.realpath(self.command)
        known = {app.proc.pid for app in self.apps}
        return self._started(Adopted(wait_until(lambda: _child_running(program, known),
                                                "the program that gio started")),
                             log, wait_main=True)

    def unexpected_ends(self):
        """What went wrong with programs that ended before the tear-down."""
        return [end for end in (app.unexpected_end() for app in self.apps) if end]

    def crashes(self):
        return [crash for crash in (app.crash() for app in self.apps) if crash]

    def stop_programs(self):
        """Ends the programs still running, as the end signal of a logout does; gives what
        went wrong with their ends (a program answers the signal with a clean exit, so
        anything else, such as a sanitizer's report at exit, is a fault)."""
        faults = []
        for app in self.apps:
            was_running = app.running()
            app.kill()
            if not was_running or app.proc.returncode == 0:
                continue
            if app.proc.returncode == -signal.SIGKILL:
                faults.append("the program did not end within 20 s of the end signal at the "
                              "tear-down and was killed\n" + app.output_tail())
            else:
                faults.append(app.crash() or "the program ended with status {} when the "
                              "tear-down asked it to end\n{}".format(app.proc.returncode,
                                                                       app.output_tail()))
        return faults

    def cleanup(self, keep=False):
        self.stop_programs()
        self._closed.close()
        if not keep:
            shutil.rmtree(self.root, ignore_errors=True)
        watch("-", "folder", self.root)


def settings_text(language, level, update_at_start):
    """The eleven lines of a settings file, each ending in CR LF."""
    lines = ["# Quarlo v2. Configuration", "# written by the end-to-end tests",
             "# http://127.0.0.1/", "#", "# please do not edit.", "", SETTINGS_SECTION, "",
             "Langue=" + language, "Niveau={}".format(level),
             "UpdateAtStart=" + ("True" if update_at_start else "False")]
    return "".join(line + CRLF for line in lines)


def _child_running(program, known):
    """The id of a child of ours (an orphan come back to us) that runs `program` and is
    not among `known`, or None."""
    for entry in os.listdir("/proc"):
        if not entry.isdigit() or int(entry) in known:
            continue
        try:
            with open("/proc/{}/stat".format(entry)) as f:
                parent = int(f.read().rsplit(")", 1)[1].split()[1])
            running = os.path.realpath("/proc/{}/exe".format(entry))
        except OSError:
            continue
        if parent == os.getpid() and running == program:
            return int(entry)
    return None


def _read_bytes(path):
    with open(path, "rb") as f:
        return f.read()
