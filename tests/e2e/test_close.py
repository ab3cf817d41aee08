# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 Vexa
"""Ending the program: File > Quit and the close box, also with a game under way."""

from e2e_case import E2ETestCase


class Close(E2ETestCase):
    def test_quit_and_the_close_box_end_the_program(self):
        ways = [("File > Quit", lambda app: app.pick(*self.fr.file_path("Quitter"))),
                ("close box", lambda app: app.close())]
        for what, close in ways:
            with self.subTest(what):
                app = self.start()
                self.assertIsNone(app.guess("0"))
                close(app)
                self.assertEqual(app.wait_exit(), 0)
