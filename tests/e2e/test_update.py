# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 Vexa
"""The update offer at start-up, against a local server that publishes a newer
version: No opens the game as usual, Yes hands over to the updater (a stand-in that
notes it was started) and ends the program before its window shows, leaving the
settings file as it was. A server that never answers or drips its reply keeps the
window back a few seconds at most (so does one whose header never ends), and SIGTERM during the check ends the program
cleanly."""

import os
import time

from desktop import wait_until
from e2e_case import E2ETestCase
from httpstub import Drip, Hold, LongHeader

NEWER = "ver=2.0.0.2;notes=https://www.vexa.example/quarlo/\r\n"


class UpdateOffer(E2ETestCase):
    def offering_sandbox(self):
        sandbox = self.sandbox()
        sandbox.write_settings(level=101, update_at_start=True)
        server = self.http_server({"/latest.txt": NEWER})
        sandbox.point_update_check_at(server.url("latest.txt"))
        sandbox.write_stand_in("Update.exe", marker="updater-ran.txt")
        return sandbox, server

    def offer_box(self, app):
        fr = self.fr
        box = app.box(fr.text("UpdateTitre"))
        self.assertEqual(box.text(), fr.text("UpdateMess1") + "\n\n" + fr.text("UpdateMess2"))
        self.assertEqual(box.buttons(), [fr.qt("Yes"), fr.qt("No")])
        return box

    def test_no_goes_on_to_the_game(self):
        sandbox, server = self.offering_sandbox()
        app = sandbox.start(wait_main=False)
        self.offer_box(app).answer(self.fr.qt("No"))

        app.shown_main_window()
        request = server.wait_request("/latest.txt")
        self.assertEqual({k.lower(): v for k, v in request.headers.items()}["user-agent"],
                         "Kavatune")
        self.assertTrue(app.checked(*self.fr.options_path("UpdateAtStart")))
        self.assertEqual(self.level_marks(app), [False, True, False, False, False])
        self.assertFalse(os.path.exists(sandbox.path("ver.tmp")))
        self.assertFalse(os.path.exists(sandbox.path("updater-ran.txt")))
        self.assertIsNone(app.guess("0"))  # the game plays as usual (0 can never win)

    def test_yes_starts_the_updater_and_ends_at_once(self):
        sandbox, _ = self.offering_sandbox()
        settings_before = open(sandbox.settings_file, "rb").read()
        app = sandbox.start(wait_main=False)
        self.offer_box(app).answer(self.fr.qt("Yes"))

        self.assertEqual(app.wait_exit(), 0)
        marker = sandbox.path("updater-ran.txt")
        wait_until(lambda: os.path.exists(marker), "the updater to start")
        with open(marker) as f:
            self.assertEqual(f.read().strip(), "", "the updater gets no arguments")
        self.assertEqual(open(sandbox.settings_file, "rb").read(), settings_before)

    def test_a_silent_or_dripping_server_holds_the_window_a_few_seconds_at_most(self):
        routes = [("silent", Hold()), ("a byte a second", Drip(NEWER, 1.0)),
                  ("a header without end", LongHeader()),
                  ("a 16 MB header", LongHeader(16 * 1024 * 1024))]
        for what, route in routes:
            with self.subTest(what):
                sandbox = self.sandbox()
                sandbox.write_settings(update_at_start=True)
                server = self.http_server({"/latest.txt": route})
                sandbox.point_update_check_at(server.url("latest.txt"))
                started = time.monotonic()
                app = sandbox.start(wait_main=False)
                app.shown_main_window()  # fails when a box comes first
                self.assertLess(time.monotonic() - started, 10)
                server.wait_request("/latest.txt")
                self.assertEqual(app.boxes(), [])
                self.assertFalse(os.path.exists(sandbox.path("ver.tmp")))
                app.close()
                self.assertEqual(app.wait_exit(), 0)

    def test_sigterm_during_the_check_ends_cleanly_and_writes_the_settings(self):
        sandbox = self.sandbox()
        sandbox.write_settings(level=1001, update_at_start=True)
        server = self.http_server({"/latest.txt": Hold()})
        sandbox.point_update_check_at(server.url("latest.txt"))
        app = sandbox.start(wait_main=False)
        server.wait_request("/latest.txt")
        os.remove(sandbox.settings_file)
        app.send_signal()
        self.assertEqual(app.wait_exit(), 0, app.output())
        self.assertIn("Niveau=1001", sandbox.read_settings())
        self.assertFalse(os.path.exists(sandbox.path("ver.tmp")))
