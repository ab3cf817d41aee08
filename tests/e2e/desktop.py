# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 Vexa
"""A private virtual desktop: an X server, a session bus and the accessibility bus.

One per test process: libatspi binds to the first accessibility bus it meets, so
every program start of the process happens inside the same desktop.
"""

import ctypes
import os
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import time
from xml.sax.saxutils import escape as xml_escape

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, Gio, GLib  # noqa: E402

POLL = 0.03
TIMEOUT = float(os.environ.get("QUARLO_E2E_TIMEOUT", "15"))

_libc = ctypes.CDLL(None, use_errno=True)
_PR_SET_PDEATHSIG = 1
_PR_SET_CHILD_SUBREAPER = 36


# Called at every poll; each may raise to end any wait at once (a program that crashed
# makes every wait pointless).
guards = []


def wait_until(predicate, what, timeout=None):
    """Polls `predicate` until it gives a true value, which it returns."""
    deadline = time.monotonic() + (timeout or TIMEOUT)
    while True:
        for guard in list(guards):
            guard()
        value = predicate()
        if value:
            return value
        if time.monotonic() > deadline:
            raise TimeoutError("timed out waiting for " + what)
        time.sleep(POLL)


def become_subreaper():
    """Orphans of our children come back to us, so that nothing outlives the run."""
    _libc.prctl(_PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0)


def _die_with_parent(parent):
    def setup():
        _libc.prctl(_PR_SET_PDEATHSIG, signal.SIGKILL, 0, 0, 0)
        if os.getppid() != parent:
            os._exit(1)
    return setup


# Kills the process groups of our children and removes our temporary folders when the
# test process dies, even by SIGKILL: a dying parent takes its direct children along
# (PR_SET_PDEATHSIG), not their children, such as the accessibility bus of the launcher.
_WATCHDOG = """
import os, shutil, signal, sys
owned = {"group": set(), "folder": set()}
for line in sys.stdin:
    verb, kind, what = line.rstrip("\\n").split(" ", 2)
    (owned[kind].add if verb == "+" else owned[kind].discard)(what)
for group in owned["group"]:
    try:
        os.killpg(int(group), signal.SIGKILL)
    except OSError:
        pass
for folder in owned["folder"]:
    shutil.rmtree(folder, ignore_errors=True)
"""
_watchdog = None


def watch(verb, kind, what):
    """Tells the watchdog of a process group ("group", its id) or a temporary folder
    ("folder", its path) to clean up ("+") or to forget ("-")."""
    global _watchdog
    if _watchdog is None:
        _watchdog = subprocess.Popen([sys.executable, "-c", _WATCHDOG], stdin=subprocess.PIPE,
                                     text=True, start_new_session=True)
        _known_children.add(_watchdog.pid)
    _watchdog.stdin.write("{} {} {}\n".format(verb, kind, what))
    _watchdog.stdin.flush()


def _close_watchdog():
    global _watchdog
    if _watchdog is not None:
        _watchdog.stdin.close()
        _watchdog.wait(10)
        _known_children.discard(_watchdog.pid)
        _watchdog = None


def spawn(args, env=None, pass_fds=(), stdout=subprocess.DEVNULL, cwd=None):
    """Starts a process in its own session that dies with the test process."""
    proc = subprocess.Popen(args, env=env, pass_fds=pass_fds, stdout=stdout,
                            stderr=subprocess.STDOUT if stdout is not subprocess.DEVNULL
                            else subprocess.DEVNULL,
                            stdin=subprocess.DEVNULL, cwd=cwd, start_new_session=True,
                            preexec_fn=_die_with_parent(os.getpid()))
    watch("+", "group", proc.pid)
    return proc


def stop(proc, timeout=5):
    """Ends a process started by `spawn` and everything in its process group."""
    if proc is None:
        return
    _end_group(proc, timeout)
    watch("-", "group", proc.pid)


def _end_group(proc, timeout):
    # Once the process has ended, its id may be another's: what it left behind comes
    # back to us as subreaper and goes in reap_orphans().
    if proc.poll() is not None:
        return
    for sig in (signal.SIGTERM, signal.SIGKILL):
        try:
            os.killpg(proc.pid, sig)
        except ProcessLookupError:
            pass
        try:
            proc.wait(timeout)
            return
        except subprocess.TimeoutExpired:
            continue


def reap_orphans():
    """Kills and reaps the processes left to us as subreaper, each by its id."""
    me = os.getpid()
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/stat") as f:
                fields = f.read().rsplit(")", 1)[1].split()
        except OSError:
            continue
        if int(fields[1]) == me and fields[0] == "Z":
            _reap(int(entry))
        elif int(fields[1]) == me and int(entry) not in _known_children:
            try:
                os.kill(int(entry), signal.SIGKILL)
            except ProcessLookupError:
                pass
            _reap(int(entry))


_known_children = set()


def _reap(pid):
    try:
        os.waitpid(pid, 0)
    except ChildProcessError:
        pass


def _read_line_from(fd):
    data = b""
    deadline = time.monotonic() + TIMEOUT
    while not data.endswith(b"\n"):
        left = deadline - time.monotonic()
        if left <= 0 or not select.select([fd], [], [], left)[0]:
            raise TimeoutError("no line on the start-up pipe")
        chunk = os.read(fd, 256)
        if not chunk:
            break
        data += chunk
    return data.decode().strip()


class Desktop:
    """Xvfb, a private session bus, the accessibility bus and its registry."""

    def __init__(self, artifacts):
        self.artifacts = artifacts
        self.procs = []
        self.env = {}
        self.display = None
        self.a11y = None
        self.runtime_dir = None

    def start(self, window_manager=False, unfocused_at_map=()):
        become_subreaper()
        base = {k: v for k, v in os.environ.items()
                if k not in ("DISPLAY", "DBUS_SESSION_BUS_ADDRESS", "XDG_CURRENT_DESKTOP",
                             "DESKTOP_SESSION", "QT_QPA_PLATFORMTHEME", "WAYLAND_DISPLAY",
                             "AT_SPI_BUS_ADDRESS")}
        base["GSETTINGS_BACKEND"] = "memory"
        # The bus launcher puts its socket there; private, so no other run can meet it.
        self.runtime_dir = tempfile.mkdtemp(prefix="quarlo-e2e-desktop-")
        watch("+", "folder", self.runtime_dir)
        base["XDG_RUNTIME_DIR"] = self.runtime_dir
        self.display = ":" + self._start_with_pipe(
            ["Xvfb", "-displayfd", "{fd}", "-screen", "0", "1280x1024x24",
             "-nolisten", "tcp", "-noreset"], base)
        base["DISPLAY"] = self.display
        base["DBUS_SESSION_BUS_ADDRESS"] = self._start_with_pipe(
            ["dbus-daemon", "--session", "--nofork", "--print-address={fd}"], base)
        self.env = base
        os.environ.clear()
        os.environ.update(base)
        self._start_accessibility()
        if window_manager:
            self._start_window_manager(unfocused_at_map)
        return self

    def _start_window_manager(self, unfocused_at_map):
        """Openbox, for what only a window manager does: focus on activation, frames,
        stacking. Ready once it announces itself on the root window. It gives a new
        window the focus, except normal windows titled as in `unfocused_at_map`."""
        config = os.path.join(self.runtime_dir, "openbox.xml")
        with open("/etc/xdg/openbox/rc.xml") as f:
            rules = "".join('<application title="{}" type="normal"><focus>no</focus>'
                            "</application>".format(xml_escape(title, {'"': "&quot;"}))
                            for title in unfocused_at_map)
            text = f.read()
        # Without its rules the window takes the focus at map and the test turns flaky.
        if "</applications>" not in text:
            raise RuntimeError("/etc/xdg/openbox/rc.xml has no <applications> section")
        text = text.replace("</applications>", rules + "</applications>", 1)
        with open(config, "w") as f:
            f.write(text)
        self._keep(spawn(["openbox", "--sm-disable", "--config-file", config], env=self.env))

        def announced():
            out = subprocess.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], env=self.env,
                                 capture_output=True, text=True, timeout=10).stdout
            return "window id" in out
        wait_until(announced, "the window manager")

    def _start_with_pipe(self, args, env):
        read_fd, write_fd = os.pipe()
        try:
            args = [a.replace("{fd}", str(write_fd)) for a in args]
            self._keep(spawn(args, env=env, pass_fds=(write_fd,)))
            os.close(write_fd)
            write_fd = None
            return _read_line_from(read_fd)
        finally:
            os.close(read_fd)
            if write_fd is not None:
                os.close(write_fd)

    def _keep(self, proc):
        self.procs.append(proc)
        _known_children.add(proc.pid)
        return proc

    def _start_accessibility(self):
        session = Gio.DBusConnection.new_for_address_sync(
            self.env["DBUS_SESSION_BUS_ADDRESS"],
            Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT
            | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION, None, None)
        self._keep(spawn(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"],
                         env=self.env))
        address = wait_until(lambda: _call(session, "org.a11y.Bus", "/org/a11y/bus",
                                           "org.a11y.Bus", "GetAddress"),
                             "the accessibility bus")[0]
        self.a11y = Gio.DBusConnection.new_for_address_sync(
            address, Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT
            | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION, None, None)
        self._keep(spawn(["/usr/libexec/at-spi2-registryd"], env=self.env))
        wait_until(lambda: (_call(self.a11y, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                  "org.freedesktop.DBus", "NameHasOwner",
                                  GLib.Variant("(s)", ("org.a11y.atspi.Registry",)))
                            or (False,))[0], "the accessibility registry")
        _call(session, "org.a11y.Bus", "/org/a11y/bus", "org.freedesktop.DBus.Properties",
              "Set", GLib.Variant("(ssv)", ("org.a11y.Status", "IsEnabled",
                                            GLib.Variant("b", True))))
        self.session = session
        Atspi.init()

    def do_action_no_reply(self, accessible, index):
        """DoAction without waiting: the action may open a modal box inside the call."""
        msg = Gio.DBusMessage.new_method_call(accessible.app.bus_name, accessible.path,
                                              "org.a11y.atspi.Action", "DoAction")
        msg.set_body(GLib.Variant("(i)", (index,)))
        msg.set_flags(Gio.DBusMessageFlags.NO_REPLY_EXPECTED)
        self.a11y.send_message(msg, Gio.DBusSendMessageFlags.NONE)
        self.a11y.flush_sync(None)

    def screenshot(self, name):
        os.makedirs(self.artifacts, exist_ok=True)
        path = os.path.join(self.artifacts, name + ".png")
        subprocess.run(["import", "-window", "root", path], env=self.env,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=30)
        return path

    def stop(self):
        for proc in reversed(self.procs):
            stop(proc)
            _known_children.discard(proc.pid)
        self.procs = []
        if self.runtime_dir:
            shutil.rmtree(self.runtime_dir, ignore_errors=True)
            watch("-", "folder", self.runtime_dir)
        _close_watchdog()
        reap_orphans()


def _call(conn, name, path, interface, method, args=None):
    try:
        return conn.call_sync(name, path, interface, method, args, None,
                              Gio.DBusCallFlags.NO_AUTO_START, 2000, None).unpack()
    except GLib.Error:
        return None
