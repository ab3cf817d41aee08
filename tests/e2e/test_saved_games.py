# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 Vexa
"""Saved games: saved and opened again through the file dialogs across two runs, and
opened at start from the command line, also from paths with spaces."""

import os

from a11y import find, text_of
from desktop import wait_until
from e2e_case import E2ETestCase


class SavedGames(E2ETestCase):
    def test_a_game_saved_in_one_run_is_opened_in_the_next_and_won(self):
        fr = self.fr
        sandbox = self.sandbox()
        sandbox.write_settings(level=11)
        path = os.path.join(sandbox.home, "parties de Quarlo", "partie du soir.vqr")
        os.makedirs(os.path.dirname(path))

        app = sandbox.start()
        app.pick(*fr.level_path(1))
        wait_until(lambda: app.checked(*fr.level_path(1)), "the mark on the second level")
        saved, _, _ = self.halve(app, 1, 100, fr.intro(), judged=2)
        app.pick(*fr.file_path("Save"))
        dialog = app.window(fr.text("TitreSave"))
        dialog.choose_file(path)
        wait_until(lambda: not dialog.showing() and os.path.exists(path), "the saved game")
        self.assertEqual(app.boxes(), [])
        # Another level ends the game; the settings file keeps that level.
        app.pick(*fr.level_path(0))
        wait_until(lambda: app.history_text() == saved + fr.new_game(), "the game to end")
        app.pick(*fr.file_path("Quitter"))
        self.assertEqual(app.wait_exit(), 0)

        app = sandbox.start()
        self.assertEqual((app.history_text(), self.level_marks(app), self.game_items(app)),
                         (fr.intro(), [True, False, False, False, False], (False, False)))
        app.pick(*fr.file_path("Ouvrir"))
        dialog = app.window(fr.text("TitreOpen"))
        dialog.choose_file(path)
        wait_until(lambda: app.history_text() != fr.intro(), "the saved history")
        self.assertEqual(app.history_text(), saved)
        self.assertEqual(self.level_marks(app), [False, True, False, False, False])
        self.assertEqual(self.game_items(app), (True, True))
        self.assertEqual(app.boxes(), [])

        # The save dialog now proposes the file that was opened.
        app.pick(*fr.file_path("Save"))
        dialog = app.window(fr.text("TitreSave"))
        name_box = find(dialog.acc, "text", has=("editable", "focusable"), lacks=("multi-line",))
        self.assertEqual(os.path.basename(text_of(name_box)), os.path.basename(path))
        dialog.answer(self.fr.qt("Cancel"))

        # The secret came back with the history: halving within the bounds that the
        # judged lines leave finds it.
        low, high = 1, 100
        for guess, too_big in self.current_game(saved):
            low, high = (low, guess - 1) if too_big else (guess + 1, high)
        expected, box, tries = self.halve(app, low, high, saved)
        box.answer("OK")
        expected += fr.win(tries) + fr.new_game()
        wait_until(lambda: app.history_text() == expected, "the win line")
        self.assertEqual(self.game_items(app), (False, False))

    def test_a_history_line_of_a_megabyte_opens_and_plays_at_once(self):
        # Such a line used to be laid out again for every look at the box: the window
        # took minutes to show. The usual time limit of a step judges it.
        fr = self.fr
        sandbox = self.sandbox()
        sandbox.write_settings(level=11)
        path = os.path.join(sandbox.home, "longue ligne.vqr")
        line = ("12345 est trop petit. " * 50000)[:1 << 20]
        sandbox.write(path, "7\r101\r2\r" + line + "\r\n")
        app = sandbox.start(path)
        history = app.history()
        count = history.get_character_count()
        self.assertEqual((count, history.get_text(count - 30, count)), (len(line), line[-30:]))

        self.assertIsNone(app.guess("50"))
        count = history.get_character_count()
        self.assertEqual(history.get_text(count - 200, count), (line + fr.judged(50, True))[-200:])
        app.close()
        self.assertEqual(app.wait_exit(), 0)

    def test_a_name_typed_without_extension_asks_before_replacing_that_game(self):
        fr = self.fr
        sandbox = self.sandbox()
        sandbox.write_settings(level=101)
        folder = os.path.join(sandbox.home, "parties")
        other = "m\r11\r1\rune autre partie\r\n"
        sandbox.write(os.path.join(folder, "partie.vqr"), other)
        kept = os.path.join(folder, "partie.vqr")

        app = sandbox.start()
        self.halve(app, 1, 100, fr.intro(), judged=1)
        for answer in ("No", "Yes"):
            with self.subTest(answer):
                app.pick(*fr.file_path("Save"))
                dialog = app.window(fr.text("TitreSave"), ("dialog", "file chooser"))
                dialog.choose_file(os.path.join(folder, "partie"))
                question = app.window(fr.text("TitreSave"), ("alert",))
                self.assertIn("partie.vqr", question.text())
                question.answer(fr.qt(answer))
                if answer == "No":
                    dialog.answer(fr.qt("Cancel"))
                    self.assertEqual(open(kept, newline="").read(), other)
                else:
                    wait_until(lambda: not dialog.showing(), "the save dialog to close")
                    wait_until(lambda: open(kept, newline="").read() != other, "the game saved")
                self.assertEqual(sorted(os.listdir(folder)), ["partie.vqr"])
        self.assertEqual(app.boxes(), [])
        app.close()
        self.assertEqual(app.wait_exit(), 0)

    def test_a_game_named_on_the_command_line_is_opened_at_start(self):
        fr = self.fr
        sandbox = self.sandbox()
        sandbox.write_settings(level=11)
        path = os.path.join(sandbox.home, "mes parties", "partie du soir.vqr")
        history = fr.intro() + fr.judged(5, False) + fr.judged(9, True)
        # The secret may stand in plain digits: 7, at level 1 to 100, after two tries.
        sandbox.write(path, "7\r101\r2\r" + history.replace("\n", "\r\n") + "\r\n")

        ways = [("one quoted argument", ['"' + path + '"']),
                ("one argument", [path]),
                ("one word per argument", path.split(" "))]
        for what, args in ways:
            with self.subTest(what):
                app = sandbox.start(*args)
                self.assertEqual(app.history_text(), history)
                self.assertEqual(self.level_marks(app), [False, True, False, False, False])
                self.assertEqual(self.game_items(app), (True, True))
                box = app.guess("7")
                self.assertIsNotNone(box, "7 was not found")
                self.assertEqual(box.title, fr.text("Bravo"))
                box.answer("OK")
                expected = history + fr.win(3) + fr.new_game()
                wait_until(lambda: app.history_text() == expected, "the win line")
                app.close()
                self.assertEqual(app.wait_exit(), 0)
