# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 Vexa
"""The installed game as a player meets it (run with --installed against the package's
command): a game played to the win, a game saved, opened again in the next run, and
opened from the desktop the way a file manager opens it (`gio open`), which starts the
game through its desktop entry."""

import os

from desktop import wait_until
from e2e_case import E2ETestCase, installed


class InstalledGame(E2ETestCase):
    def setUp(self):
        if not installed():
            self.skipTest("for an installed package: run_e2e.py --installed")
        super().setUp()

    def test_win_save_reopen_and_open_from_the_desktop(self):
        fr = self.fr
        sandbox = self.sandbox()
        sandbox.write_settings(level=11)
        path = os.path.join(sandbox.home, "Mes parties", "partie du soir.vqr")
        os.makedirs(os.path.dirname(path))

        app = sandbox.start()
        history, box, tries = self.halve(app, 1, 10, fr.intro())
        box.answer("OK")
        history += fr.win(tries) + fr.new_game()
        wait_until(lambda: app.history_text() == history, "the win line")
        saved, _, _ = self.halve(app, 1, 10, history, judged=1)
        app.pick(*fr.file_path("Save"))
        dialog = app.window(fr.text("TitreSave"))
        dialog.choose_file(path)
        wait_until(lambda: not dialog.showing() and os.path.exists(path), "the saved game")
        app.close()
        self.assertEqual(app.wait_exit(), 0)

        app = sandbox.start()
        app.pick(*fr.file_path("Ouvrir"))
        app.window(fr.text("TitreOpen")).choose_file(path)
        wait_until(lambda: app.history_text() == saved, "the saved history")
        self.assertEqual(self.game_items(app), (True, True))
        app.close()
        self.assertEqual(app.wait_exit(), 0)

        app = sandbox.open_with_desktop(path)
        wait_until(lambda: app.history_text() == saved, "the saved history")
        self.assertEqual(app.boxes(), [])
        app.close()
        self.assertEqual(app.wait_exit(), 0)
