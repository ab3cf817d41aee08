# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 Vexa
"""The self-update end to end: the game offers the published version N+1, the player
says Yes, and the real Update.exe (built to trust the tests' throwaway key) downloads
the release that scripts/release made from a copy of the program folder, checks it,
swaps it in and starts the new game. Every failure leaves the old program in place
and the updater's window says why; a kill at the swap is cleaned up at the next start.

Needs (set by ctest): QUARLO_TEST_UPDATER, QUARLO_TEST_SIGNING_KEY, QUARLO_SIGN,
QUARLO_RELEASE_SCRIPT."""

import hashlib
import io
import os
import shutil
import signal
import subprocess
import tarfile
import tempfile
import threading

import desktop
from desktop import wait_until
from e2e_case import E2ETestCase
from httpstub import LocalServer
from quarlo_driver import App

UPDATE = "Vexa - Quarlo - Update"
ARCHIVE = "quarlo-{}.tar.xz"
GAME_BINARY = "quarlo.bin"


class Publisher(LocalServer):
    """The stub server, able to cut an answer short: a route given as `Dropped(body)`
    announces the whole length, sends half and closes the connection."""

    def _answer(self, handler):
        route = self.routes.get(handler.path)
        if isinstance(route, Dropped):
            handler.send_response(200)
            handler.send_header("Content-Length", str(len(route.body)))
            handler.end_headers()
            handler.wfile.write(route.body[:len(route.body) // 2])
            handler.wfile.flush()
            handler.close_connection = True
            return
        try:
            super()._answer(handler)
        except (ConnectionResetError, BrokenPipeError):
            pass  # a client killed in the middle of a download


class Dropped:
    def __init__(self, body):
        self.body = body


class Process:
    """A process that we did not start ourselves but that is our child (we are the
    subreaper of the programs the game starts), in the shape App expects."""

    def __init__(self, pid):
        self.pid = pid
        self.returncode = None

    def poll(self):
        if self.returncode is None:
            try:
                pid, status = os.waitpid(self.pid, os.WNOHANG)
            except ChildProcessError:
                self.returncode = -1 if not os.path.exists("/proc/{}".format(self.pid)) else None
                return self.returncode
            if pid:
                self.returncode = os.waitstatus_to_exitcode(status)
        return self.returncode

    def send_signal(self, sig):
        os.kill(self.pid, sig)

    def state(self):
        try:
            with open("/proc/{}/stat".format(self.pid)) as f:
                return f.read().rsplit(")", 1)[1].split()[0]
        except OSError:
            return None


def processes_running(path):
    """Ids of the processes whose program file is `path`."""
    found = []
    for entry in os.listdir("/proc"):
        if entry.isdigit():
            try:
                if os.readlink("/proc/{}/exe".format(entry)) == path:
                    found.append(int(entry))
            except OSError:
                continue
    return found


def tree_digest(folder):
    """Every file, folder and link under `folder` with its content, as one hash."""
    digest = hashlib.sha256()
    for root, dirs, files in os.walk(folder):
        dirs.sort()
        for name in sorted(dirs + files):
            path = os.path.join(root, name)
            digest.update(os.path.relpath(path, folder).encode() + b"\0")
            if os.path.islink(path):
                digest.update(os.readlink(path).encode())
            elif os.path.isfile(path):
                with open(path, "rb") as f:
                    digest.update(f.read())
                digest.update(b"x" if os.access(path, os.X_OK) else b"-")
    return digest.hexdigest()


def next_version(text):
    parts = text.split(".")
    return ".".join(parts[:-1] + [str(int(parts[-1]) + 1)])


class SelfUpdate(E2ETestCase):
    def setUp(self):
        super().setUp()
        self.work = tempfile.mkdtemp(prefix="quarlo-release-")
        self.addCleanup(shutil.rmtree, self.work, True)
        self.found = []
        self.addCleanup(self._end_found)

    def _end_found(self):
        # These ends are ours: no crash to see in them.
        desktop.guards.clear()
        for proc in self.found:
            if proc.poll() is None:
                try:
                    os.kill(proc.pid, signal.SIGKILL)
                except ProcessLookupError:
                    pass
                wait_until(lambda p=proc: p.poll() is not None, "a program to end")

    def updating_sandbox(self):
        """A program folder with the updater, whose update check points at a server
        that publishes version N+1, made by scripts/release from a copy of the folder."""
        sandbox = self.sandbox()
        updater = sandbox.path("Update.exe")
        shutil.copy2(os.environ["QUARLO_TEST_UPDATER"], updater)
        server = Publisher().__enter__()
        self.addCleanup(server.stop)
        sandbox.point_update_check_at(server.url("quarlo/latest.txt"))
        sandbox.write_settings(level=101, update_at_start=True)
        self.installed = open(sandbox.path("version.txt")).read()[4:].strip()
        self.version = next_version(self.installed)
        self.publish(server, sandbox, self.version)
        return sandbox, server

    def release(self, sandbox, version, edit=None):
        """The three files scripts/release writes for a copy of the program folder at
        `version`: {name: bytes}."""
        source = os.path.join(self.work, "source-" + version)
        out = os.path.join(self.work, "out-" + version)
        shutil.rmtree(source, ignore_errors=True)
        shutil.rmtree(out, ignore_errors=True)
        shutil.copytree(sandbox.program_dir, source, symlinks=True)
        with open(os.path.join(source, "version.txt"), "wb") as f:
            f.write("ver={}\r\n".format(version).encode())
        # The built game says the build's version; the release's must say its own,
        # which the updater asks before the swap. The real game runs behind it.
        os.rename(os.path.join(source, "quarlo"), os.path.join(source, GAME_BINARY))
        with open(os.path.join(source, "quarlo"), "w") as f:
            f.write('#!/bin/sh\n[ "$1" = --version ] && {{ echo "Quarlo {}"; exit 0; }}\n'
                    'exec "$(dirname "$0")/{}" "$@"\n'.format(version, GAME_BINARY))
        os.chmod(os.path.join(source, "quarlo"), 0o755)
        if edit:
            edit(source)
        subprocess.run([os.environ["QUARLO_RELEASE_SCRIPT"], os.environ["QUARLO_TEST_SIGNING_KEY"],
                        out, source], check=True, stdout=subprocess.DEVNULL,
                       env=dict(os.environ, QUARLO_XZ_LEVEL="1"))
        files = {}
        for name in os.listdir(out):
            with open(os.path.join(out, name), "rb") as f:
                files[name] = f.read()
        return files

    def publish(self, server, sandbox, version, edit=None):
        for name, data in self.release(sandbox, version, edit).items():
            server.routes["/quarlo/" + name] = data

    def sign(self, data, key=None):
        """The signature of `data`, by the tests' release key unless another is given."""
        path = os.path.join(self.work, "signed")
        with open(path, "wb") as f:
            f.write(data)
        subprocess.run([os.environ["QUARLO_SIGN"], "sign",
                        key or os.environ["QUARLO_TEST_SIGNING_KEY"], path, path + ".sig"],
                       check=True)
        with open(path + ".sig", "rb") as f:
            return f.read()

    def say_yes(self, sandbox, env=None):
        """Starts the game, answers Yes to the offer, and gives the updater's process."""
        app = sandbox.start(wait_main=False, env=env)
        app.box(self.fr.text("UpdateTitre")).answer(self.fr.qt("Yes"))
        self.assertEqual(app.wait_exit(), 0)
        updater = os.path.realpath(sandbox.path("Update.exe"))
        pid = wait_until(lambda: processes_running(updater), "the updater to start")[0]
        proc = Process(pid)
        self.found.append(proc)
        return proc

    def updater_window(self, sandbox, proc):
        app = App(sandbox, proc, os.devnull)
        return app.window(self.fr.text("Titre", UPDATE))

    def failure_text(self, key, *args):
        text = self.fr.text(key, UPDATE)
        for i, arg in enumerate(args):
            text = text.replace("%{}".format(i + 1), arg)
        return text + "\n\n" + self.fr.text("Inchange", UPDATE)

    def new_game(self, sandbox):
        """The game that the updater started, from the program folder."""
        game = os.path.realpath(sandbox.path(GAME_BINARY))
        pid = wait_until(lambda: processes_running(game), "the new game to start", 60)[0]
        proc = Process(pid)
        self.found.append(proc)
        return App(sandbox, proc, os.devnull)

    def leftovers(self, sandbox):
        return [n for n in os.listdir(os.path.dirname(sandbox.program_dir))
                if n.startswith(".program")]

    # The way it should go.
    def test_yes_updates_to_the_published_version_and_starts_it(self):
        sandbox, server = self.updating_sandbox()
        # Files the player added, which the release does not hold.
        with open(sandbox.path("Langues/Francais.lng"), "rb") as f:
            added = f.read().replace(b"Locale=fr", b"Locale=fr_XX")
        sandbox.write("Langues/Mien.lng", added)
        sandbox.write("soir.vqr", b"saved")
        updater = self.say_yes(sandbox)

        game = self.new_game(sandbox)
        # The updater ends by itself once the new game runs; its work folder goes first.
        wait_until(lambda: updater.poll() is not None, "the updater to end by itself", 60)
        self.assertEqual(updater.returncode, 0)
        self.assertEqual(self.leftovers(sandbox), [])
        with open(sandbox.path("Langues/Mien.lng"), "rb") as f:
            self.assertEqual(f.read(), added)
        with open(sandbox.path("soir.vqr"), "rb") as f:
            self.assertEqual(f.read(), b"saved")
        game.shown_main_window()  # no second offer: the new game is N+1 already
        with open(sandbox.path("version.txt"), "rb") as f:
            self.assertEqual(f.read(), "ver={}\r\n".format(self.version).encode())
        self.assertEqual(len(server.requested("/quarlo/latest.txt")), 3,
                         "the old game, the updater, and the new game looked")
        self.assertEqual(len(server.requested("/quarlo/" + ARCHIVE.format(self.version))), 1)
        self.assertTrue(os.access(sandbox.path("Update.exe"), os.X_OK))
        self.assertIsNone(game.guess("0"))  # the new game plays (0 can never win)
        game.close()
        self.assertEqual(game.wait_exit(), 0)

    # Failures: the old program stays, and the window says why.
    def check_refused(self, sandbox, expected):
        before = tree_digest(sandbox.program_dir)
        proc = self.say_yes(sandbox)
        window = self.updater_window(sandbox, proc)
        wait_until(lambda: window.text() == expected, "the updater to say " + repr(expected), 60)
        self.assertEqual(window.buttons(), [self.fr.caption("Fermer", UPDATE)])
        window.press(self.fr.caption("Fermer", UPDATE))
        wait_until(lambda: proc.poll() is not None, "the updater to end")
        self.assertEqual(tree_digest(sandbox.program_dir), before)
        self.assertEqual(self.leftovers(sandbox), [])
        sandbox.write_settings()
        app = sandbox.start()  # the old game still starts
        app.close()
        self.assertEqual(app.wait_exit(), 0)

    def test_a_tampered_archive_is_refused(self):
        sandbox, server = self.updating_sandbox()
        path = "/quarlo/" + ARCHIVE.format(self.version)
        data = bytearray(server.routes[path])
        data[len(data) // 2] ^= 0x01
        server.routes[path] = bytes(data)
        self.check_refused(sandbox, self.failure_text("ErrSignature"))

    def test_a_signature_by_another_key_is_refused(self):
        sandbox, server = self.updating_sandbox()
        path = "/quarlo/" + ARCHIVE.format(self.version)
        other = os.path.join(self.work, "other")
        subprocess.run([os.environ["QUARLO_SIGN"], "keygen", other + ".secret", other + ".pub"],
                       check=True)
        server.routes[path + ".sig"] = self.sign(server.routes[path], other + ".secret")
        self.check_refused(sandbox, self.failure_text("ErrSignature"))

    def test_an_older_version_is_refused(self):
        # The game is told of a newer version, but the updater then finds an older one.
        sandbox, server = self.updating_sandbox()
        older = "1.9"
        self.publish(server, sandbox, older)
        requests = []

        def version_file():
            requests.append(1)
            return "ver={}\r\n".format(self.version if len(requests) == 1 else older)
        original = server._answer

        def answer(handler):
            if handler.path == "/quarlo/latest.txt":
                server.routes["/quarlo/latest.txt"] = version_file()
            original(handler)
        server._answer = answer
        self.check_refused(sandbox, self.failure_text("ErrPasPlusRecent", older, self.installed))

    def test_an_archive_with_a_parent_entry_is_refused(self):
        sandbox, server = self.updating_sandbox()
        buffer = io.BytesIO()
        with tarfile.open(fileobj=buffer, mode="w:xz") as tar:
            for name, data in (("./version.txt", "ver={}\r\n".format(self.version)),
                               ("../escaped", "x")):
                info = tarfile.TarInfo(name)
                info.size = len(data)
                tar.addfile(info, io.BytesIO(data.encode()))
        path = "/quarlo/" + ARCHIVE.format(self.version)
        server.routes[path] = buffer.getvalue()
        server.routes[path + ".sig"] = self.sign(buffer.getvalue())
        self.check_refused(sandbox, self.failure_text("ErrDangereux", "../escaped"))
        self.assertFalse(os.path.exists(os.path.join(os.path.dirname(sandbox.program_dir),
                                                     "escaped")))

    def test_a_server_that_drops_the_download_midway(self):
        sandbox, server = self.updating_sandbox()
        path = "/quarlo/" + ARCHIVE.format(self.version)
        server.routes[path] = Dropped(server.routes[path])
        self.check_refused(sandbox, self.failure_text("ErrReseau"))

    def restart_cleans_up(self, sandbox):
        """The next start of the game runs, ends well and leaves no update folder."""
        sandbox.write_settings()
        app = sandbox.start()
        app.close()
        self.assertEqual(app.wait_exit(), 0)
        self.assertEqual(self.leftovers(sandbox), [])

    # Killed at the swap: the next start finds a whole program and cleans up.
    def kill_at(self, point):
        sandbox, _ = self.updating_sandbox()
        before = tree_digest(sandbox.program_dir)
        marker = os.path.join(sandbox.root, "paused.txt")
        proc = self.say_yes(sandbox, env={"QUARLO_UPDATER_PAUSE": "{}:{}".format(point, marker)})
        wait_until(lambda: os.path.exists(marker) and proc.state() == "T",
                   "the updater to stop at " + point, 60)
        proc.send_signal(signal.SIGKILL)
        wait_until(lambda: proc.poll() is not None, "the updater to die")
        self.assertEqual(self.leftovers(sandbox), [".program.update"])
        return sandbox, before

    def test_killed_just_before_the_swap(self):
        sandbox, before = self.kill_at("swap")
        self.assertEqual(tree_digest(sandbox.program_dir), before)
        self.restart_cleans_up(sandbox)
        self.assertEqual(tree_digest(sandbox.program_dir), before)

    def test_killed_just_after_the_swap(self):
        sandbox, _ = self.kill_at("swapped")
        with open(sandbox.path("version.txt"), "rb") as f:
            self.assertEqual(f.read(), "ver={}\r\n".format(self.version).encode())
        self.restart_cleans_up(sandbox)

    def test_killed_while_downloading(self):
        sandbox, before = self.kill_at("downloading")
        self.restart_cleans_up(sandbox)
        self.assertEqual(tree_digest(sandbox.program_dir), before)

    def test_killed_while_the_new_game_is_checked(self):
        sandbox, before = self.kill_at("checking")
        self.restart_cleans_up(sandbox)
        self.assertEqual(tree_digest(sandbox.program_dir), before)

    def test_killed_while_unpacking(self):
        sandbox, before = self.kill_at("unpacking")
        self.restart_cleans_up(sandbox)
        self.assertEqual(tree_digest(sandbox.program_dir), before)

    # A release that misbehaves: its game is checked before the swap, in a group of
    # its own, and never trusted with the window or the updater's memory.
    def game_script(self, version, misbehaviour=":", otherwise=None):
        """An edit of a release whose game answers --version well on the maker's
        machine (scripts/release asks it), but runs `misbehaviour` (sh) first when the
        updater asks it (in the folder "new"); any other start runs `otherwise` (the
        real game when None)."""
        otherwise = otherwise or 'exec "$(dirname "$0")/{}" "$@"'.format(GAME_BINARY)

        def edit(source):
            with open(os.path.join(source, "quarlo"), "w") as f:
                f.write('#!/bin/sh\nif [ "$1" = --version ]; then\n'
                        '  [ "$(basename "$PWD")" = new ] && {{ {}; }}\n'
                        '  echo "Quarlo {}"; exit 0\nfi\n{}\n'.format(
                            misbehaviour, version, otherwise))
        return edit

    def test_a_release_whose_game_cannot_start_is_not_installed_and_the_old_game_comes_back(self):
        sandbox, server = self.updating_sandbox()
        # It answers --version as the updater asks, and dies at every other start.
        self.publish(server, sandbox, self.version,
                     self.game_script(self.version, otherwise="exit 1"))
        before = tree_digest(sandbox.program_dir)
        proc = self.say_yes(sandbox)
        window = self.updater_window(sandbox, proc)
        expected = self.failure_text("ErrNeDemarrePas", self.version, self.installed)
        wait_until(lambda: window.text() == expected, "the updater to say " + repr(expected), 60)
        # Once the player has read why, the old game comes back.
        window.press(self.fr.caption("Fermer", UPDATE))
        wait_until(lambda: proc.poll() is not None, "the updater to end")
        game = os.path.realpath(sandbox.path("quarlo"))
        pid = wait_until(lambda: processes_running(game), "the old game to come back", 60)[0]
        old = Process(pid)
        self.found.append(old)
        old_game = App(sandbox, old, os.devnull)
        # It still offers the published version: the player says No this time.
        old_game.box(self.fr.text("UpdateTitre")).answer(self.fr.qt("No"))
        old_game.shown_main_window()
        self.assertEqual(proc.returncode, 1)
        self.assertEqual(self.leftovers(sandbox), [])
        old_game.close()
        self.assertEqual(old_game.wait_exit(), 0)
        self.assertEqual(tree_digest(sandbox.program_dir), before)

    def hanging_check(self, env):
        """An update whose new game says its version, starts a child and hangs."""
        sandbox, server = self.updating_sandbox()
        child = os.path.join(sandbox.root, "child.pid")
        self.publish(server, sandbox, self.version, self.game_script(
            self.version, 'sleep 1000 & echo $! > "{}"; echo "Quarlo {}"; exec sleep 1000'.format(
                child, self.version)))
        before = tree_digest(sandbox.program_dir)
        proc = self.say_yes(sandbox, env=env)
        pid = int(wait_until(lambda: os.path.exists(child) and open(child).read().strip(),
                             "the new game's child to start", 60))
        started = Process(pid)  # ours once its parent is ended: we are the subreaper
        self.found.append(started)
        return sandbox, before, proc, started

    def check_ended_cleanly(self, sandbox, before, proc, window, expected, child):
        wait_until(lambda: window.text() == expected, "the updater to say " + repr(expected), 60)
        wait_until(lambda: child.poll() is not None or child.state() == "Z",
                   "the child of the checked game to end")
        window.press(self.fr.caption("Fermer", UPDATE))
        wait_until(lambda: proc.poll() is not None, "the updater to end")
        self.assertEqual(tree_digest(sandbox.program_dir), before)
        self.assertEqual(self.leftovers(sandbox), [])

    def test_cancel_works_while_the_new_game_is_checked_and_ends_its_group(self):
        sandbox, before, proc, child = self.hanging_check(None)
        window = self.updater_window(sandbox, proc)
        # The window answers while the check runs: its text is read, Cancel pressed.
        self.assertEqual(window.text(), self.fr.text("Decompression", UPDATE).replace("%1", self.version))
        window.press(self.fr.caption("Annuler", UPDATE))
        self.check_ended_cleanly(sandbox, before, proc, window, self.failure_text("ErrAnnule"), child)

    def test_a_game_that_never_answers_is_ended_with_its_children(self):
        sandbox, before, proc, child = self.hanging_check({"QUARLO_UPDATER_CHECK_SECONDS": "2"})
        window = self.updater_window(sandbox, proc)
        self.check_ended_cleanly(sandbox, before, proc, window,
                                 self.failure_text("ErrInjouable", "quarlo --version"), child)

    def test_a_game_that_prints_without_end_is_ended_and_the_updater_stays_small(self):
        sandbox, server = self.updating_sandbox()
        printer = os.path.join(sandbox.root, "printer.pid")
        self.publish(server, sandbox, self.version, self.game_script(
            self.version, 'echo $$ > "{}"; echo "Quarlo {}"; exec yes'.format(printer, self.version)))
        before = tree_digest(sandbox.program_dir)
        proc = self.say_yes(sandbox)
        expected = self.failure_text("ErrInjouable", "quarlo --version")

        # Watched closely, and ended beyond the bound, so that a growing updater fails
        # the test before it eats the machine.
        peaks = []
        watching = threading.Event()

        def watch():
            while not watching.wait(0.01):
                try:
                    with open("/proc/{}/status".format(proc.pid)) as f:
                        hwm = [int(line.split()[1]) // 1024 for line in f
                               if line.startswith("VmHWM:")]
                except OSError:
                    return
                peaks[:] = hwm
                if hwm and hwm[0] >= 250:
                    proc.send_signal(signal.SIGKILL)
                    return
        watcher = threading.Thread(target=watch)
        watcher.start()
        try:
            window = self.updater_window(sandbox, proc)
            wait_until(lambda: proc.poll() is not None or window.text() == expected,
                       "the updater to say " + repr(expected), 60)
        finally:
            watching.set()
            watcher.join()
        self.assertLess(peaks[0], 250, "the updater's peak size, MiB")
        self.assertIsNone(proc.poll(), "the updater was ended")
        self.assertEqual(window.text(), expected)
        with open(printer) as f:
            self.assertFalse(os.path.exists("/proc/" + f.read().strip()), "the game was ended")
        window.press(self.fr.caption("Fermer", UPDATE))
        wait_until(lambda: proc.poll() is not None, "the updater to end")
        self.assertEqual(tree_digest(sandbox.program_dir), before)

    def test_the_players_saved_games_are_kept_whatever_their_names_and_the_release_holds(self):
        sandbox, server = self.updating_sandbox()
        latin1 = "\u00e9t\u00e9.vqr".encode("latin-1")  # not valid UTF-8
        sandbox.write("soir.vqr", b"the player's")
        with open(os.path.join(sandbox.program_dir.encode(), latin1), "wb") as f:
            f.write(b"summer")
        # A release that holds a saved game of the same name (scripts/release leaves
        # them out; an archive made otherwise may not).
        path = "/quarlo/" + ARCHIVE.format(self.version)
        buffer = io.BytesIO()
        with tarfile.open(fileobj=io.BytesIO(server.routes[path]), mode="r:xz") as old, \
                tarfile.open(fileobj=buffer, mode="w:xz") as new:
            self.assertFalse([m.name for m in old.getmembers() if m.name.endswith(".vqr")])
            for member in old.getmembers():
                new.addfile(member, old.extractfile(member) if member.isfile() else None)
            info = tarfile.TarInfo("./soir.vqr")
            info.size = len(b"the maker's")
            new.addfile(info, io.BytesIO(b"the maker's"))
        server.routes[path] = buffer.getvalue()
        server.routes[path + ".sig"] = self.sign(buffer.getvalue())
        updater = self.say_yes(sandbox)
        game = self.new_game(sandbox)
        wait_until(lambda: updater.poll() is not None, "the updater to end by itself", 60)
        self.assertEqual(updater.returncode, 0)
        with open(sandbox.path("version.txt"), "rb") as f:
            self.assertEqual(f.read(), "ver={}\r\n".format(self.version).encode())
        with open(sandbox.path("soir.vqr"), "rb") as f:
            self.assertEqual(f.read(), b"the player's")
        with open(os.path.join(sandbox.program_dir.encode(), latin1), "rb") as f:
            self.assertEqual(f.read(), b"summer")
        game.shown_main_window()
        game.close()
        self.assertEqual(game.wait_exit(), 0)
