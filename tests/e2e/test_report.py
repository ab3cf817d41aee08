# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 Vexa
"""The error report: a real failure (a game saved into a folder that does not exist)
shows the report box; No sends nothing, Yes sends the report to the local server and
keeps its reply beside the program."""

import os

from desktop import wait_until
from e2e_case import E2ETestCase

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
