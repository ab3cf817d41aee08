# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 Vexa
"""The Help menu's rules and about windows, and the secondary windows closing with the
main window."""

from a11y import find, text_of
from e2e_case import E2ETestCase
from langfile import ABOUT, CHOOSER, RULES


class HelpWindows(E2ETestCase):
    def open_rules(self, app):
        app.pick(*self.fr.help_path("Regles"))
        rules = app.window(self.fr.text("Titre", RULES))
        return rules, find(rules.acc, "text", has=("multi-line",))

    def test_rules_and_about_open_from_help_and_close_with_the_main_window(self):
        fr = self.fr
        sandbox = self.sandbox()
        sandbox.write_settings()
        app = sandbox.start()

        rules, text = self.open_rules(app)
        self.assertEqual(text_of(text), fr.text("Texte", RULES))
        self.assertEqual(rules.buttons(), ["Ok"])
        # Edits are lost with the window: it is loaded anew at the next opening.
        app.type_into(text, "mes notes", rules)
        rules.answer("Ok")
        rules, text = self.open_rules(app)
        self.assertEqual(text_of(text), fr.text("Texte", RULES))

        about_title = fr.text("Titre", ABOUT) + " de Quarlo v2"
        app.pick(*fr.help_path("About"))
        about = app.window(about_title)
        self.assertIn("Version 2.0.0.1", about.text().split("\n"))
        # Chosen again, the about window only comes forward. Menu choices are handled in
        # order: once the chooser shows, the second choice of About has been handled.
        app.pick(*fr.help_path("About"))
        app.pick(*fr.options_path("Langues"))
        app.window(fr.text("Langue", CHOOSER))
        self.assertEqual(sorted(w.title for w in app.windows()),
                         sorted(["Quarlo", fr.text("Titre", RULES), about_title,
                                 fr.text("Langue", CHOOSER)]))

        app.close()
        self.assertEqual(app.wait_exit(), 0)
        self.assertIn("Langue=Francais", sandbox.read_settings())
