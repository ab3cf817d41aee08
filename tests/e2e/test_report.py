# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 Vexa
"""The error report: a real failure (a game saved into a folder that does not exist)
shows the report box; No sends nothing, Yes sends the report to the local server and
keeps its reply beside the program. While a report waits on a server that does not
answer, the window that reported can be closed and the program ended in every way,
without a crash and with the settings written."""

import os

from a11y import find
from desktop import wait_until
from e2e_case import E2ETestCase
from httpstub import Hold
from langfile import ABOUT

REPLY = "Rapport bien reçu, merci."
EARLIER_REPLY = "an earlier reply"


def read_text(path):
    """A file's text; None while it does not exist."""
    try:
        with open(path, encoding="utf-8") as f:
            return f.read()
    except FileNotFoundError:
        return None


class ErrorReport(E2ETestCase):
    def report_box(self, app, target):
        """Saves into `target` through the save dialog and waits for the report box; gives
        the box and the error's number and description read from it."""
        fr = self.fr
        app.pick(*fr.file_path("Save"))
        app.window(fr.text("TitreSave")).choose_file(target)
        box = app.box(fr.text("MsgErreur") + " [BUG]")
        lines = box.text().split("\n")
        self.assertEqual(len(lines), 7, lines)
        bug1, bug2 = fr.text("Bug1"), fr.text("Bug2")
        self.assertTrue(lines[0].startswith(bug1) and lines[1].startswith(bug2), lines)
        number, description = lines[0][len(bug1):], lines[1][len(bug2):]
        self.assertRegex(number, r"^-?[0-9]+$")
        self.assertNotEqual(description, "")
        self.assertEqual(lines[2:], [fr.text("Bug3") + "Quarlo", "ID : 15", fr.text("Bug4"), "",
                                     fr.text("Bug5")])
        self.assertEqual(box.buttons(), [fr.qt("Yes"), fr.qt("No")])
        return box, number, description

    def test_a_failed_save_is_reported_and_sent_only_when_answered_yes(self):
        sandbox = self.sandbox()
        sandbox.write_settings()
        server = self.http_server({"/bug.php": REPLY})
        sandbox.write("Report.cfg", "[Report]\r\nUrl={}\r\nAcces=TEST\r\n".format(
            server.url("bug.php")))
        reply_file = sandbox.write("erreur.txt", EARLIER_REPLY)
        target = os.path.join(sandbox.home, "pas de dossier", "partie.vqr")

        app = sandbox.start()
        self.assertIsNone(app.guess("0"))
        history = app.history_text()

        box, _, _ = self.report_box(app, target)
        box.answer(self.fr.qt("No"))
        # Once the save dialog shows again, the handler that reported has returned.
        box, number, description = self.report_box(app, target)
        self.assertEqual(server.requests, [])
        self.assertEqual(read_text(reply_file), EARLIER_REPLY)

        box.answer(self.fr.qt("Yes"))
        request = server.wait_request("/bug.php")
        wait_until(lambda: read_text(reply_file) == REPLY,
                   "the reply in erreur.txt")
        self.assertEqual({k.lower(): v for k, v in request.headers.items()}["user-agent"],
                         "Kavatune")
        bug = ("Erreur n\u00b0{}<br />Description : {}<br />Source : Quarlo<br />ID : 15"
               "<br />Version : 2.0.0.1").format(number, description)
        self.assertEqual(request.query, {"acces": ["TEST"], "prog": ["Quarlo v2"], "bug": [bug]})
        self.assertEqual(len(server.requests), 1)

        # The game goes on as it was, and nothing was written.
        self.assertEqual(app.boxes(), [])
        self.assertEqual(app.history_text(), history)
        self.assertEqual(self.game_items(app), (True, True))
        self.assertFalse(os.path.exists(os.path.dirname(target)))
        app.close()
        self.assertEqual(app.wait_exit(), 0)


class ReportAtStartUp(E2ETestCase):
    def test_a_report_answered_yes_at_start_up_does_not_hold_the_window_back(self):
        """A saved game named on the command line that is gone is reported before the
        window shows. Answered Yes, with a server that never answers, the window shows
        all the same, and the report goes from there."""
        fr = self.fr
        sandbox = self.sandbox()
        sandbox.write_settings()
        server = self.http_server({"/bug.php": Hold()})
        sandbox.point_reports_at(server.url("bug.php"))
        gone = os.path.join(sandbox.home, "partie disparue.vqr")

        app = sandbox.start(gone, wait_main=False)
        box = app.box(fr.text("MsgErreur") + " [BUG]")
        self.assertIn("ID : 18", box.text().split("\n"))
        box.answer(fr.qt("Yes"))
        main = app.main_window()
        server.wait_request("/bug.php")
        app.xdotool("windowfocus", app.x_window(main.title))
        self.assertEqual(app.boxes(), [])
        self.assertIsNone(app.guess("0"))  # the game plays while the report waits
        app.close()
        self.assertEqual(app.wait_exit(), 0, app.output())


class ReportWaiting(E2ETestCase):
    def test_closing_and_quitting_while_a_report_waits(self):
        fr = self.fr
        about_title = fr.text("Titre", ABOUT) + " de Quarlo v2"

        def close_about_then_quit(app, about):
            about.close()
            wait_until(lambda: about_title not in [w.title for w in app.windows()],
                       "the about window to close")
            self.assertTrue(app.running())
            self.assertIsNone(app.guess("0"))  # the game still answers
            app.pick(*fr.file_path("Quitter"))

        ways = [("about window closed, then File > Quit", close_about_then_quit),
                ("main window's close box", lambda app, about: app.close()),
                ("SIGTERM", lambda app, about: app.send_signal())]
        for what, end in ways:
            with self.subTest(what):
                sandbox = self.sandbox()
                sandbox.write_settings(level=101)
                server = self.http_server({"/bug.php": Hold()})
                sandbox.point_reports_at(server.url("bug.php"))
                # No program can open a link: the e-mail link fails and is reported.
                nowhere = os.path.join(sandbox.root, "no-programs")
                os.makedirs(nowhere)
                app = sandbox.start(env={"PATH": nowhere, "BROWSER": "", "DEFAULT_BROWSER": ""})

                app.pick(*fr.help_path("About"))
                about = app.window(about_title)
                app.click(find(about.acc, "link", name="Email"), about)
                box = app.box(fr.text("MsgErreur") + " [BUG]")
                self.assertIn("ID : 25", box.text().split("\n"))
                box.answer(fr.qt("Yes"))
                server.wait_request("/bug.php")
                os.remove(sandbox.settings_file)

                end(app, about)
                self.assertEqual(app.wait_exit(), 0, app.output())
                self.assertIn("Niveau=101", sandbox.read_settings())
