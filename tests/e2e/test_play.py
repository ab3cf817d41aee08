# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 Vexa
"""Playing: a whole game won by halving, and what the level items and New game do to a
game under way."""

import os

from desktop import wait_until
from e2e_case import E2ETestCase

LEVELS = range(5)


class Play(E2ETestCase):
    def assert_game_items(self, app, enabled):
        fr = self.fr
        self.assertEqual((app.enabled(*fr.file_path("NewGame")), app.enabled(*fr.file_path("Save"))),
                         (enabled, enabled))

    def level_marks(self, app):
        return [app.checked(*self.fr.level_path(i)) for i in LEVELS]

    def test_first_run_is_won_at_level_10_by_halving(self):
        fr = self.fr
        sandbox = self.sandbox()
        self.assertFalse(os.path.exists(sandbox.settings_file))
        app = self.start(sandbox=sandbox)
        expected = fr.intro()
        self.assertEqual(app.history_text(), expected)
        self.assertEqual(self.level_marks(app), [True, False, False, False, False])
        self.assert_game_items(app, False)

        low, high = 1, 10
        for tries in range(1, 5):
            guess = (low + high) // 2
            box = app.guess(str(guess))
            if box:
                break
            too_big = app.history_text() == expected + fr.judged(guess, True)
            expected += fr.judged(guess, too_big)
            self.assertEqual(app.history_text(), expected)
            self.assertEqual(app.entry_text(), "")
            self.assert_game_items(app, True)
            low, high = (low, guess - 1) if too_big else (guess + 1, high)
        else:
            self.fail("halving did not find a number from 1 to 10 in four tries")

        # The win box comes before the win line, while the game is still under way.
        self.assertEqual((box.title, box.text()), (fr.text("Bravo"), fr.text("Msg3")))
        self.assertEqual(app.history_text(), expected)
        self.assert_game_items(app, True)
        box.answer("OK")
        expected += fr.win(tries) + fr.new_game()
        wait_until(lambda: app.history_text() != fr.intro() and app.entry_text() == "",
                   "the win line")
        self.assertEqual(app.history_text(), expected)
        self.assert_game_items(app, False)

    def test_level_items_and_new_game_end_the_game_under_way(self):
        fr = self.fr
        app = self.start()
        expected = fr.intro()

        # No game under way: only the check mark moves.
        app.pick(*fr.level_path(4))
        wait_until(lambda: app.checked(*fr.level_path(4)), "the mark on the last level")
        self.assertEqual(self.level_marks(app), [False, False, False, False, True])
        self.assertEqual(app.history_text(), expected)

        # During a game, another level, the level in force and New game each end it.
        # 0 is below every secret, so the game goes on after it whatever was drawn.
        endings = [("another level", fr.level_path(1), [False, True, False, False, False]),
                   ("the same level", fr.level_path(1), [False, True, False, False, False]),
                   ("New game", fr.file_path("NewGame"), [False, True, False, False, False])]
        for what, item, marks in endings:
            with self.subTest(what):
                self.assertIsNone(app.guess("0"))
                expected += fr.judged(0, False)
                self.assertEqual(app.history_text(), expected)
                self.assert_game_items(app, True)
                app.pick(*item)
                expected += fr.new_game()
                wait_until(lambda: app.history_text() == expected, "the new-game line")
                self.assertEqual(self.level_marks(app), marks)
                self.assert_game_items(app, False)
