# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 Vexa
"""The language chooser: a choice recaptions the main window at once, keeps the game
under way, and is the language of the next run."""

from desktop import wait_until
from e2e_case import E2ETestCase
from langfile import CHOOSER

SHIPPED = ["Deutsch", "English", "Espanol", "Francais", "Italiano", "Portugues"]


class Language(E2ETestCase):
    def main_captions(self, app):
        """The menu bar, the entry's name (the prompt) and the try button's caption."""
        return app.menu_titles(), app.entry().get_name(), app.try_button().get_name()

    def expected_captions(self, texts):
        return ([texts.caption(key) for key in ("Fichier", "Options", "Aide")],
                texts.caption("Essayer"), texts.caption("Lancer"))

    def test_a_language_chosen_applies_at_once_and_at_the_next_start(self):
        fr, de = self.fr, self.texts("Deutsch")
        sandbox = self.sandbox()
        sandbox.write_settings()
        app = sandbox.start()
        self.assertEqual(self.main_captions(app), self.expected_captions(fr))
        # A game under way: 0 is below every secret.
        self.assertIsNone(app.guess("0"))

        app.pick(*fr.options_path("Langues"))
        chooser = app.window(fr.text("Langue", CHOOSER))
        self.assertEqual(chooser.text(), fr.text("SelLangue", CHOOSER))
        self.assertEqual(sorted(chooser.list_entries()), SHIPPED)
        chooser.choose_entry("Deutsch")
        wait_until(lambda: app.history_text() == de.intro(), "the German introduction")
        self.assertEqual(self.main_captions(app), self.expected_captions(de))
        self.assertTrue(app.enabled(de.caption("Fichier"), de.caption("Save")))

        # The game goes on with its secret and its count: the guess before the change
        # counts in the win line.
        expected, box, tries = self.halve(app, 1, 10, de.intro(), texts=de)
        self.assertEqual((box.title, box.text()), (de.text("Bravo"), de.text("Msg3")))
        box.answer("OK")
        expected += de.win(tries + 1) + de.new_game()
        wait_until(lambda: app.history_text() == expected, "the win line")
        app.close()
        self.assertEqual(app.wait_exit(), 0)
        self.assertIn("Langue=Deutsch", sandbox.read_settings())

        app = sandbox.start()
        self.assertEqual(app.history_text(), de.intro())
        self.assertEqual(self.main_captions(app), self.expected_captions(de))
