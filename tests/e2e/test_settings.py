# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 Vexa
"""The settings file: written at closing (close box and end signal), read at the next
start."""

import os
import signal

from desktop import wait_until
from e2e_case import E2ETestCase
from quarlo_driver import SETTINGS_SECTION


class SettingsFile(E2ETestCase):
    def assert_written(self, sandbox, language, level, update_at_start):
        lines = sandbox.read_settings()
        self.assertEqual(len(lines), 11, lines)
        self.assertEqual(lines[0], "# Quarlo v2. Configuration")
        for line in lines[1:3]:
            self.assertRegex(line, r"^# \S")
        self.assertEqual(lines[3:], ["#", "# please do not edit.", "", SETTINGS_SECTION, "",
                                     "Langue=" + language, "Niveau={}".format(level),
                                     "UpdateAtStart={}".format(update_at_start)])

    def answer_update_checks(self, sandbox):
        """Lets an update check at start-up find nothing newer, on the local server."""
        server = self.http_server({"/ver.txt": "VER=2.0.1\r\n"})
        sandbox.write("Update.cfg", "URL={}\r\nFILE=version.txt\r\n".format(server.url("ver.txt")))
        sandbox.write("version.txt", "VER=2.0.1")

    def test_first_run_writes_the_file_at_closing_and_the_next_run_reads_it(self):
        fr = self.fr
        sandbox = self.sandbox()
        self.answer_update_checks(sandbox)
        self.assertFalse(os.path.exists(os.path.dirname(sandbox.settings_file)))

        app = sandbox.start()
        self.assertEqual(self.level_marks(app), [True, False, False, False, False])
        self.assertTrue(app.checked(*fr.options_path("UpdateAtStart")))
        app.pick(*fr.level_path(3))
        wait_until(lambda: app.checked(*fr.level_path(3)), "the mark on the fourth level")
        self.assertFalse(os.path.exists(sandbox.settings_file))
        app.close()
        self.assertEqual(app.wait_exit(), 0)
        self.assert_written(sandbox, "Francais", 10001, True)

        # The next run starts at that level; the end signal closes it as the close box
        # does, and the file follows the level chosen meanwhile.
        app = sandbox.start()
        self.assertEqual(self.level_marks(app), [False, False, False, True, False])
        self.assertTrue(app.checked(*fr.options_path("UpdateAtStart")))
        app.pick(*fr.level_path(1))
        wait_until(lambda: app.checked(*fr.level_path(1)), "the mark on the second level")
        app.send_signal(signal.SIGTERM)
        self.assertEqual(app.wait_exit(), 0)
        self.assert_written(sandbox, "Francais", 101, True)

    def test_a_prepared_file_is_read_at_start_and_written_back_at_the_end_signal(self):
        fr = self.fr
        sandbox = self.sandbox()
        sandbox.write_settings(level=1001, update_at_start=False)
        app = sandbox.start()
        self.assertEqual(self.level_marks(app), [False, False, True, False, False])
        self.assertFalse(app.checked(*fr.options_path("UpdateAtStart")))
        # A game under way is neither saved nor asked about.
        self.assertIsNone(app.guess("0"))
        app.send_signal(signal.SIGTERM)
        self.assertEqual(app.wait_exit(), 0)
        self.assert_written(sandbox, "Francais", 1001, False)

    def test_an_emptied_file_is_set_aside_once_and_every_start_plays(self):
        """Another tool left the settings file empty: the game says once, in its
        language, where the file went, and plays; the next start is an ordinary one."""
        fr = self.fr
        sandbox = self.sandbox()
        self.answer_update_checks(sandbox)
        os.makedirs(os.path.dirname(sandbox.settings_file))
        open(sandbox.settings_file, "wb").close()
        aside = sandbox.settings_file + ".damaged"

        app = sandbox.start(wait_main=False)
        box = app.box(fr.text("OptionsTitre"))
        self.assertEqual(box.text(), fr.text("ConfigAbime").replace("%1", sandbox.settings_file)
                         .replace("%2", aside))
        box.answer(fr.qt("OK"))
        app.main_window()
        self.assertIsNone(app.guess("0"))  # a guess is judged, with the texts of a language
        self.assertIn(fr.text("TpPt"), app.history_text())
        app.close()
        self.assertEqual(app.wait_exit(), 0)
        self.assert_written(sandbox, "Francais", 11, True)
        self.assertEqual(os.path.getsize(aside), 0)

        app = sandbox.start()
        self.assertEqual(app.boxes(), [])
        app.close()
        self.assertEqual(app.wait_exit(), 0)
