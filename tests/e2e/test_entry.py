# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 Vexa
"""The guess entry: what is refused, and how a guess is (and is not) submitted."""

from desktop import wait_until
from e2e_case import E2ETestCase
from a11y import states


class Entry(E2ETestCase):
    def test_empty_and_too_large_guesses_are_refused_with_the_error_box(self):
        fr = self.fr
        app = self.start()
        cases = [("", "Msg1"), ("11", "Msg2"), ("1e5", "Msg2")]
        for entry, prompt in cases:
            with self.subTest(entry=entry):
                box = app.guess(entry)
                self.assertIsNotNone(box, "no box for {!r}".format(entry))
                self.assertEqual((box.title, box.text()), (fr.text("MsgErreur"), fr.text(prompt)))
                box.answer("OK")
                # Nothing counted, and the entry kept for the player to correct.
                self.assertEqual(app.history_text(), fr.intro())
                self.assertEqual(app.entry_text(), entry)
                self.assertFalse(app.enabled(*fr.file_path("NewGame")))

    def test_enter_does_not_judge_but_the_try_button_reached_by_tab_does(self):
        fr = self.fr
        app = self.start()
        app.type_into(app.entry(), "5")
        app.keys("Return", "Tab")
        # Keys are handled in order: once Tab has moved the focus, Enter has been handled.
        wait_until(lambda: "focused" in states(app.try_button()), "the focus on the try button")
        self.assertEqual(app.history_text(), fr.intro())
        self.assertEqual(app.boxes(), [])
        self.assertEqual(app.entry_text(), "5")

        app.keys("space")
        box = app.wait_answer(fr.intro())
        if box:
            self.assertEqual(box.title, fr.text("Bravo"))
            box.answer("OK")
        else:
            self.assertIn(app.history_text(), [fr.intro() + fr.judged(5, big) for big in (True, False)])
