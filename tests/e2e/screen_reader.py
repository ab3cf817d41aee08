# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 Vexa
"""Orca, the screen reader, on the virtual desktop: what it says is read back from its
debug log, where every utterance is a `SPEECH OUTPUT: '...'` line, spoken or not (no
speech server is needed).

Orca starts with --replace, and then ends every other `orca` of the same user it can
see: it runs in a PID namespace of its own (`unshare --pid --mount-proc`), where it
sees only itself, so that a developer's own screen reader and a second test run's Orca
go on. As root that namespace is had directly; otherwise inside a user namespace that
keeps the user's id. Where neither can be had, the test is skipped rather than let Orca
end what it did not start. (The namespace hides the others from our Orca, not ours from
them: an Orca started with --replace outside one still ends ours.)

Orca writes that log through a buffered file, so a line would show only once 8 KiB have
followed it. Given a terminal instead, Python writes each line at once: the log goes to
a pseudo-terminal, and a thread copies it to a file as it comes.
"""

import functools
import os
import pty
import re
import shutil
import subprocess
import tempfile
import threading
import tty
import unittest

from desktop import spawn, stop, wait_until, watch

# "12:00:00.000000 - SPEECH OUTPUT: 'text'", then a voice's name and settings; a text
# may hold line breaks.
_SPOKEN = re.compile(r"^[\d:.]+ - SPEECH OUTPUT: '(.*?)'(?: voice=\w+)?(?:[ \t]*[{A][^\n]*)?$",
                     re.MULTILINE | re.DOTALL)
# Orca's greeting, in the C locale it runs in.
READY = "Screen reader on."


@functools.lru_cache(maxsize=None)
def _own_pid_namespace():
    """The command prefix that runs a program alone in a PID namespace, with a /proc of
    its own; its process dies with the prefix's (--kill-child)."""
    unshare = shutil.which("unshare")
    if unshare is None:
        return None
    alone = [unshare, "--pid", "--fork", "--mount-proc", "--kill-child"]
    if os.getuid() != 0:
        alone[1:1] = ["--user", "--map-user={}".format(os.getuid()),
                      "--map-group={}".format(os.getgid())]
    probe = subprocess.run(alone + ["true"], stdin=subprocess.DEVNULL,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return tuple(alone) if probe.returncode == 0 else None


class ScreenReader:
    """One Orca in a home of its own (default settings), logging to a file."""

    def __init__(self, desktop):
        alone = _own_pid_namespace()
        if alone is None:
            raise unittest.SkipTest(
                "Orca --replace would end this user's other screen readers: needs a PID "
                "namespace of its own (root, or unprivileged user namespaces) and unshare")
        self.root = tempfile.mkdtemp(prefix="quarlo-e2e-orca-")
        watch("+", "folder", self.root)
        self.log = os.path.join(self.root, "orca.log")
        home = os.path.join(self.root, "home")
        os.makedirs(home)
        env = dict(desktop.env, HOME=home, LANG="C.UTF-8", LANGUAGE="C",
                   XDG_CONFIG_HOME=os.path.join(home, ".config"),
                   XDG_DATA_HOME=os.path.join(home, ".local", "share"),
                   XDG_CACHE_HOME=os.path.join(home, ".cache"))
        open(self.log, "wb").close()
        master, terminal = pty.openpty()
        tty.setraw(terminal)  # lines as written, without a CR added
        try:
            self.proc = spawn([*alone, "orca", "--replace", "--debug-file=/dev/stdout"], env=env,
                              stdout=terminal)
        finally:
            os.close(terminal)
        self._copier = threading.Thread(target=_copy, args=(master, self.log), daemon=True)
        self._copier.start()
        self.mark = 0
        self._read = 0
        self._said = []
        self._text = ""
        self._scanned = 0
        # Orca may start slowly on a loaded machine; it greets once it listens.
        try:
            self.wait_for(READY, timeout=120)
        except BaseException:
            self.stop(keep=True)
            raise

    def said(self):
        """Everything said so far, an utterance an item."""
        with open(self.log, "rb") as f:
            f.seek(self._read)
            data = f.read()
        # A line still being written is not said yet.
        complete = data[:data.rfind(b"\n") + 1]
        self._read += len(complete)
        self._text += complete.decode("utf-8", "replace")
        for found in _SPOKEN.finditer(self._text, self._scanned):
            self._said.append(found.group(1))
            self._scanned = found.end()
        return list(self._said)

    def wait_for(self, *utterances, timeout=None):
        """Waits until the utterances have been said, in this order, after what the last
        wait found; later waits look after the last of them. An utterance is a text or a
        test of one. Gives what was said meanwhile."""
        def fits(expected, said):
            return expected(said) if callable(expected) else expected == said

        def heard():
            said = self.said()
            at = self.mark
            for utterance in utterances:
                at = next((i + 1 for i in range(at, len(said)) if fits(utterance, said[i])),
                          None)
                if at is None:
                    return None
            return said[self.mark:at], at
        try:
            meanwhile, self.mark = wait_until(
                heard, "Orca to say {!r}".format(list(utterances)), timeout)
        except TimeoutError as e:
            raise AssertionError("{}\nOrca said since the last step:\n  {}".format(
                e, "\n  ".join(self.said()[self.mark:]) or "(nothing)")) from None
        return meanwhile

    def skip_to_end(self):
        """What later waits look at starts after everything said so far."""
        self.mark = len(self.said())

    def stop(self, keep=False):
        """Ends Orca; with `keep`, leaves its log for a look (the path is printed)."""
        stop(self.proc)
        self._copier.join(10)
        if keep:
            print("screen reader's log kept:", self.log)
        else:
            shutil.rmtree(self.root, ignore_errors=True)
        watch("-", "folder", self.root)


def _copy(source, path):
    """Adds what `source` gives to the file at `path` until its writers are gone."""
    with open(path, "ab", buffering=0) as out:
        try:
            while True:
                chunk = os.read(source, 65536)
                if not chunk:
                    break
                out.write(chunk)
        except OSError:  # EIO: the terminal has no writer left
            pass
        finally:
            os.close(source)
