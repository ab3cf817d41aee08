# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 Vexa
"""What a blind player hears: Orca runs on the desktop, the game is played with the
keyboard alone, and what Orca says is read from its log. Each step waits for what Orca
says before the next key, as a player who listens does."""

import os
import shutil
import unittest

from a11y import find, states
from desktop import wait_until
from e2e_case import E2ETestCase
from langfile import ABOUT, CHOOSER, RULES, SCORES
from screen_reader import ScreenReader


def focused(acc):
    return "focused" in states(acc)


class Heard(E2ETestCase):
    window_manager = True
    # Qt joins the accessibility bus only once the program's event loop runs: a main
    # window that the window manager activates as it maps may be active before, and no
    # reader ever hears of it. The test activates it once the program is on the bus.
    unfocused_at_map = ("Quarlo",)

    @classmethod
    def setUpClass(cls):
        if not shutil.which("orca"):
            raise unittest.SkipTest("needs the screen reader Orca (scripts/setup test)")
        super().setUpClass()

    def setUp(self):
        super().setUp()
        self.en = self.texts("English")
        # One reader per test: what it says late about one test's program cannot pass
        # for the next one's.
        self.reader = ScreenReader(self.desktop)
        self.addCleanup(lambda: self.reader.stop(keep=self._failed))

    def start(self, level=101):
        sandbox = self.sandbox()
        sandbox.write_settings(language="English", level=level)
        self.home = sandbox.home
        app = sandbox.start()
        wait_until(lambda: focused(app.entry()), "the entry to have the focus at start")
        # The main window is presented when it becomes active; what follows is the test's.
        self.reader.wait_for("Quarlo frame.")
        return app

    def said_through_tab(self, app):
        """What Orca says from the last wait until it presents the try button, which Tab
        then reaches: all that the step before said, however late. The focus goes back
        to the entry."""
        app.keys("Tab")
        try_button = self.en.caption("Lancer")
        said = self.reader.wait_for(lambda u: u.startswith(try_button) and "button" in u)
        app.keys("shift+Tab")
        wait_until(lambda: focused(app.entry()), "the focus back in the entry")
        return said

    def choose_file(self, app, title, path):
        """Chooses `path` in the file dialog titled `title` once Orca has presented it, as
        a player who listens does. Acted on sooner, the dialog's burst of events leaves
        a loaded Orca so far behind that it drops what comes next: past 50 waiting
        events, it prunes the showing of notifications."""
        dialog = app.window(title)
        self.reader.wait_for(lambda u: u.startswith(title + " dialog"))
        dialog.choose_file(path)  # typing a path is left to the file dialog's own tests
        return dialog

    def verdict(self, guess, too_big):
        return "{} {}".format(guess, self.en.text("TpGd" if too_big else "TpPt"))

    def try_by_keys(self, app, guess, press):
        """Types a guess, Tab to the try button, `press` (a key) on it; gives the box the
        try raised, or None when the history grew and the focus is back in the entry."""
        before = app.history_text()
        if guess is not None:
            app.xdotool("type", "--delay", 15, "--", str(guess))
            wait_until(lambda: app.entry_text() == str(guess), "the guess to be typed")
        app.keys("Tab")
        wait_until(lambda: focused(app.try_button()), "the focus on the try button")
        app.keys(press)
        box = app.wait_answer(before)
        if box is None:
            wait_until(lambda: focused(app.entry()), "the focus back in the entry")
        return box

    def test_a_whole_game_played_by_keyboard_is_heard_verdict_by_verdict(self):
        en, reader = self.en, self.reader
        app = self.start()

        # An empty guess: its box is heard, the prompt with it, once.
        box = self.try_by_keys(app, None, "space")
        said = reader.wait_for(en.text("Msg1"))
        app.keys("Return")
        wait_until(lambda: not box.showing(), "the box to close")
        wait_until(lambda: focused(app.entry()), "the focus back in the entry")
        said += self.said_through_tab(app)
        self.assertEqual(sum(u.count(en.text("Msg1")) for u in said), 1, said)

        # Two equal verdicts running are both heard (0 is below every secret), then
        # halving to the win, pressing the button with Space and Enter in turn.
        heard = []
        low, high = 1, 100
        guesses = iter([0, 0])
        for turn in range(20):
            guess = next(guesses, (low + high) // 2)
            box = self.try_by_keys(app, guess, ("space", "Return")[turn % 2])
            if box:
                break
            too_big = app.history_text().endswith(self.verdict(guess, True))
            heard.append(self.verdict(guess, too_big))
            reader.wait_for(heard[-1])
            if guess:
                low, high = (low, guess - 1) if too_big else (guess + 1, high)
        self.assertEqual(box.title, en.text("Bravo"))
        tries = len(heard) + 1
        reader.wait_for(en.text("Msg3"))
        app.keys("Return")
        wait_until(lambda: not box.showing(), "the win box to close")
        # The first win of the level is its record, said after the lines the win added.
        record = "{} {}".format(
            en.text("Record", SCORES).replace("%1", "1 \u2013 100").replace("%2", str(tries)),
            en.text("Possible", SCORES).replace("%1", "7"))
        reader.wait_for("{} {} {} {} {}".format(en.text("Gagne"), tries, en.text("Coups"),
                                                en.text("NewGame2"), record))
        wait_until(lambda: focused(app.entry()), "the focus back in the entry")

        # Each verdict once, in the order of the history: none lost, none said twice.
        said = reader.said()
        self.assertEqual([u for u in said if u in heard], heard)

    def test_lines_that_the_menus_and_an_opened_game_add_are_heard_once(self):
        en, reader = self.en, self.reader
        app = self.start()
        path = os.path.join(self.home, "evening.vqr")
        self.assertIsNone(self.try_by_keys(app, 0, "space"))
        reader.wait_for(self.verdict(0, False))
        saved = app.history_text()

        app.pick(*en.file_path("Save"))
        dialog = self.choose_file(app, en.text("TitreSave"), path)
        wait_until(lambda: not dialog.showing() and os.path.exists(path), "the saved game")
        wait_until(lambda: focused(app.entry()), "the focus back in the entry")
        reader.wait_for("Quarlo frame.")

        # A level chosen mid-game and File > New game each add their new-game line.
        new_game = en.text("NewGame2")
        for menu in (en.level_path(0), en.file_path("NewGame")):
            if menu == en.file_path("NewGame"):  # after a try: a game under way
                self.assertIsNone(self.try_by_keys(app, 0, "space"))
                reader.wait_for(self.verdict(0, False))
            before = app.history_text()
            reader.skip_to_end()
            app.pick(*menu)
            wait_until(lambda: app.history_text() != before, "the new-game line")
            said = reader.wait_for(new_game)
            wait_until(lambda: focused(app.entry()), "the focus back in the entry")
            said += self.said_through_tab(app)
            self.assertEqual(sum(u.count(new_game) for u in said), 1, (menu, said))

        # An opened game is heard at its last line, where play goes on.
        reader.skip_to_end()
        app.pick(*en.file_path("Ouvrir"))
        self.choose_file(app, en.text("TitreOpen"), path)
        wait_until(lambda: app.history_text() == saved, "the saved history")
        last = self.verdict(0, False)
        said = reader.wait_for(last)
        wait_until(lambda: focused(app.entry()), "the focus back in the entry")
        said += self.said_through_tab(app)
        self.assertEqual(sum(u.count(last) for u in said), 1, said)

    def test_the_chooser_the_rules_and_the_about_window_are_heard_by_role_and_name(self):
        en, reader = self.en, self.reader
        app = self.start()

        app.pick(*en.options_path("Langues"))
        chooser = app.window(en.text("Langue", CHOOSER))
        wait_until(lambda: focused(find(chooser.acc, "list")), "the list's focus")
        said = reader.wait_for(en.text("Langue", CHOOSER) + " dialog.",
                               en.text("SelLangue", CHOOSER), "List with 6 items.")
        self.assertEqual(chooser.role, "dialog")
        app.keys("Escape")
        wait_until(lambda: not chooser.showing(), "Escape to close the chooser")

        app.pick(*en.help_path("Regles"))
        rules = app.window(en.text("Titre", RULES))
        said += reader.wait_for(en.text("Titre", RULES) + " dialog.")
        app.keys("Escape")
        wait_until(lambda: not rules.showing(), "Escape to close the rules")

        app.pick(*en.help_path("About"))
        about = app.window(en.text("Titre", ABOUT) + " de Quarlo v2")
        link = find(about.acc, "link", "www.vexa.example")
        wait_until(lambda: focused(link), "the first link to have the focus")
        # The window, with the texts of its labels after its name.
        said += reader.wait_for(lambda said: said.startswith(about.title + " dialog "),
                                "www.vexa.example link.")
        app.keys("Tab")
        said += reader.wait_for("quarlo.vexa.example link.")
        app.keys("Escape")
        wait_until(lambda: not about.showing(), "Escape to close the about window")
        self.assertFalse([u for u in said if "filler" in u or u.endswith(" label.")], said)

    def test_the_scores_window_reads_its_current_row_with_the_column_headers(self):
        en, reader = self.en, self.reader
        sandbox = self.sandbox()
        sandbox.write_settings(language="English", level=101)
        sandbox.write("Quarlo v2 scores.txt",
                      "Quarlo scores 2\r\nlevel 100 won 2 fewest 5 total 12\r\n"
                      "game 100 2026-12-13T10:00:00Z 7\r\ngame 100 2026-12-12T10:00:00Z 5\r\n"
                      "best 100 2026-12-12T10:00:00Z 5\r\nbest 100 2026-12-13T10:00:00Z 7\r\n",
                      folder=os.path.dirname(sandbox.settings_file))
        app = sandbox.start()
        wait_until(lambda: focused(app.entry()), "the entry to have the focus at start")
        reader.wait_for("Quarlo frame.")
        text = lambda key: en.text(key, SCORES)  # noqa: E731

        # Opened, the level in force is read, each number after its column's name.
        app.pick(en.caption("Fichier"), en.caption("Menu", SCORES))
        reader.wait_for(text("Titre") + ".", "1 \u2013 100.", text("Gagnees") + " 2.",
                        text("Moins") + " 5.", text("Moyenne") + " 6.0.", text("Meilleur") + " 7.")
        # The next row: nothing won there is "none", a word.
        app.keys("Down")
        reader.wait_for("1 \u2013 1,000.", text("Gagnees") + " 0.",
                        "{} {}.".format(text("Moins"), text("Aucun")))
        # The best possible explained, a Tab away.
        app.keys("Tab")
        reader.wait_for(lambda said: said.startswith(text("MeilleurAide")))
        app.keys("Escape")
        app.close()
        app.wait_exit()
