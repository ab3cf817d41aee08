# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 Vexa
"""Base class of the scenarios: one virtual desktop for the whole test process, a fresh
sandbox per test, and on a failure a screenshot and the program's output kept aside.

Settings come from the environment (run_e2e.py sets them from its arguments):
QUARLO_BINARY (the built program), QUARLO_PROGRAM_FILES (files beside it, relative to its
folder, separated by ":"), QUARLO_E2E_ARTIFACTS (where failures leave their traces).
"""

import atexit
import os
import shutil
import unittest

from desktop import Desktop, wait_until
from httpstub import LocalServer
from langfile import LanguageTexts
from quarlo_driver import ProgramCrashed, Sandbox

_desktop = None


def shared_desktop(window_manager=False, unfocused_at_map=()):
    global _desktop
    if _desktop is None:
        _desktop = Desktop(artifacts()).start(window_manager, unfocused_at_map)
        atexit.register(_desktop.stop)
    return _desktop


def artifacts():
    return os.path.abspath(os.environ.get("QUARLO_E2E_ARTIFACTS", "e2e-artifacts"))


def binary():
    path = os.environ.get("QUARLO_BINARY")
    if not path or not os.path.isfile(path):
        raise RuntimeError("set QUARLO_BINARY to the built program (got {!r})".format(path))
    return path


def installed():
    """Whether QUARLO_BINARY is an installed program, run where it lies."""
    return os.environ.get("QUARLO_INSTALLED") == "1"


def program_files():
    listed = os.environ.get("QUARLO_PROGRAM_FILES", "Langues/Francais.lng")
    return [f for f in listed.split(":") if f]


class _Witness:
    """Stands between the test and its result: on a failure it takes the screenshot at
    once, while the program is still on screen. A failure while a program lies dead of a
    signal is reported as its crash, whatever step noticed it first."""

    def __init__(self, result, test):
        self._result = result
        self._test = test

    def __getattr__(self, name):
        return getattr(self._result, name)

    def _judged(self, err):
        crashes = self._test.crashes()
        if not crashes or issubclass(err[0], ProgramCrashed):
            return err
        crash = ProgramCrashed("\n".join(crashes) + "\n(noticed as: {}: {})".format(
            err[0].__name__, err[1]))
        return ProgramCrashed, crash, err[2]

    def addFailure(self, test, err):
        self._test.keep_traces()
        self._result.addFailure(test, self._judged(err))

    def addError(self, test, err):
        self._test.keep_traces()
        err = self._judged(err)
        (self._result.addFailure if issubclass(err[0], ProgramCrashed)
         else self._result.addError)(test, err)

    def addSubTest(self, test, subtest, err):
        if err is not None:
            self._test.keep_traces()
            err = self._judged(err)
        self._result.addSubTest(test, subtest, err)


class E2ETestCase(unittest.TestCase):
    maxDiff = None
    # A scenario module whose tests need a window manager sets this (one desktop per
    # test process, so per module).
    window_manager = False
    # Titles of the normal windows that the window manager leaves without the focus when
    # they first show (the test gives it).
    unfocused_at_map = ()

    @classmethod
    def setUpClass(cls):
        cls.desktop = shared_desktop(cls.window_manager, cls.unfocused_at_map)

    def setUp(self):
        self._sandboxes = []
        self._failed = False
        self._reported_crash = False
        self.fr = self.texts("Francais")

    @staticmethod
    def texts(language):
        """The texts of a shipped language file, by the language's name."""
        return LanguageTexts(os.path.join(os.path.dirname(os.path.realpath(binary())), "Langues",
                                          language + ".lng"))

    def tearDown(self):
        # A program that ended while nobody waited for its end is a fault (a crash most
        # often); look before the clean-up ends what still runs. A program that does not
        # end cleanly when asked to (a sanitizer's report at exit) is one too.
        failed_before = self._failed
        ended = [end for sandbox in self._sandboxes for end in sandbox.unexpected_ends()]
        stopped = [fault for sandbox in self._sandboxes for fault in sandbox.stop_programs()]
        faults = ([] if self._reported_crash else ended) + ([] if failed_before else stopped)
        if faults:
            self._failed = True  # keep the sandbox; the traces follow with the failure
        for sandbox in self._sandboxes:
            sandbox.cleanup(keep=self._failed)
        if faults:
            raise (ProgramCrashed if any("crashed" in f for f in faults)
                   else AssertionError)("\n".join(faults))

    def crashes(self):
        found = [c for sandbox in getattr(self, "_sandboxes", []) for c in sandbox.crashes()]
        if found:
            self._reported_crash = True
        return found

    def run(self, result=None):
        if result is None:
            return super().run(result)
        return super().run(_Witness(result, self))

    def sandbox(self):
        box = Sandbox(self.desktop, binary(), program_files(), installed())
        self._sandboxes.append(box)
        return box

    def start(self, *args, sandbox=None, **kwargs):
        """Runs the program in `sandbox` (a fresh one when None)."""
        return (sandbox or self.sandbox()).start(*args, **kwargs)

    def http_server(self, routes=None):
        """A local stand-in web server for this test (see httpstub.LocalServer)."""
        server = LocalServer(routes).__enter__()
        self.addCleanup(server.stop)
        return server

    # Reading the game's state off the menus.
    def level_marks(self, app):
        """The check marks of the five level items, from the first to the last."""
        return [app.checked(*self.fr.level_path(i)) for i in range(5)]

    def game_items(self, app):
        """Whether New game and Save are enabled."""
        return app.enabled(*self.fr.file_path("NewGame")), app.enabled(*self.fr.file_path("Save"))

    # Playing by halving the interval that the judged guesses leave.
    def current_game(self, history, texts=None):
        """The guesses judged since the last new-game line of a history."""
        texts = texts or self.fr
        return texts.judged_guesses(history.rsplit(texts.text("NewGame2"), 1)[-1])

    def halve(self, app, low, high, expected, judged=None, texts=None):
        """Guesses the middle of [low, high], checking every history line, until the game
        is won or, with `judged`, until the game under way has that many judged guesses;
        a game won before that is followed by a new one. Gives the history and, for the
        won game, its win box (still open) and its count of tries."""
        fr = texts or self.fr
        bounds = (low, high)
        tries = len(self.current_game(expected, fr))
        while judged is None or tries < judged:
            guess = (low + high) // 2
            box = app.guess(str(guess))
            tries += 1
            if box:
                self.assertEqual((box.title, box.text()), (fr.text("Bravo"), fr.text("Msg3")))
                if judged is None:
                    return expected, box, tries
                box.answer("OK")
                expected += fr.win(tries) + fr.new_game()
                wait_until(lambda: app.history_text() == expected, "the win line")
                (low, high), tries = bounds, 0
                continue
            too_big = app.history_text() == expected + fr.judged(guess, True)
            expected += fr.judged(guess, too_big)
            self.assertEqual(app.history_text(), expected)
            low, high = (low, guess - 1) if too_big else (guess + 1, high)
        return expected, None, tries

    def keep_traces(self):
        """Keeps a screenshot, the program's output and its sandbox for each failure."""
        self._failed = True
        self._traces = getattr(self, "_traces", 0) + 1
        name = "{}.{}.{}".format(type(self).__name__, self._testMethodName, self._traces)
        os.makedirs(artifacts(), exist_ok=True)
        try:
            print("\nscreenshot:", self.desktop.screenshot(name))
        except Exception as e:  # a failed screenshot must not hide the failure
            print("\nno screenshot:", e)
        for sandbox in getattr(self, "_sandboxes", []):
            print("sandbox kept:", sandbox.root)
            for app in sandbox.apps:
                target = os.path.join(artifacts(), name + "." + os.path.basename(app.log))
                shutil.copyfile(app.log, target)
                print("program output:", target)
                # Where a sanitizer or Qt says what went wrong: shown, not only kept.
                print(app.output_tail())
