# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 Vexa
"""The game as a desktop player meets it, under a window manager: keyboard only (a
whole game, a level change, save, open, a language change), where the focus goes,
Qt's own texts in the game's language, what a screen reader hears, texts shown as
written, and the language of a first run."""

import os
import subprocess
import time

from gi.repository import Atspi, GLib

from a11y import find, states, text_of
from desktop import wait_until
from e2e_case import E2ETestCase
from langfile import ABOUT, CHOOSER, RULES


def focused(acc):
    return "focused" in states(acc)


class DesktopUse(E2ETestCase):
    window_manager = True

    def menu_keys(self, app, texts, *keys):
        """Chooses a menu item with its access keys: Alt and the menu's letter, then the
        letters of the submenu and item (caption keys of `texts`)."""
        first, *rest = keys
        app.keys("alt+" + texts.access_key(first))
        for key in rest:
            app.keys(texts.access_key(key))

    def type_guess(self, app, number):
        """Types a guess where the focus is, then Tab and Enter on the try button; waits
        for the answer (a box, or None when the history grew)."""
        before = app.history_text()
        app.xdotool("type", "--delay", 15, "--", str(number))
        wait_until(lambda: app.entry_text() == str(number), "the guess to be typed")
        app.keys("Tab")
        wait_until(lambda: focused(app.try_button()), "the focus on the try button")
        app.keys("Return")
        return app.wait_answer(before)

    def test_a_whole_game_a_level_change_save_and_open_with_the_keyboard_alone(self):
        fr = self.fr
        sandbox = self.sandbox()
        sandbox.write_settings()
        app = sandbox.start()
        wait_until(lambda: focused(app.entry()), "the entry to have the focus at start")

        # Level 1 to 100, from the keyboard.
        self.menu_keys(app, fr, "Options", "Niveau", "100")
        wait_until(lambda: self.level_marks(app) == [False, True, False, False, False],
                   "the level mark")

        # A first guess; the focus comes back to the entry, so the next one is typed at
        # once. A click on the button gives the focus back all the same. Below the
        # secret's range, so that no guess can end the game by chance.
        self.assertIsNone(self.type_guess(app, 0))
        wait_until(lambda: focused(app.entry()), "the focus back in the entry")
        self.assertEqual(app.entry_text(), "")
        self.assertIsNone(app.guess("0"))
        wait_until(lambda: focused(app.entry()), "the focus back in the entry after a click")

        # Save through the dialog, keys only.
        saved = os.path.join(sandbox.home, "partie.vqr")
        self.menu_keys(app, fr, "Fichier", "Save")
        dialog = app.window(fr.text("TitreSave"))
        app.keys("ctrl+a")
        app.xdotool("type", "--delay", 10, "--", saved)
        app.keys("Return")
        wait_until(lambda: not dialog.showing(), "the save dialog to close")
        wait_until(lambda: os.path.exists(saved), "the saved game")
        saved_history = app.history_text()

        # Halve to the win, keys only; Enter answers the win box.
        low, high = 1, 100
        for judged, too_big in fr.judged_guesses(saved_history):
            low, high = (low, judged - 1) if too_big else (judged + 1, high)
        while True:
            guess = (low + high) // 2
            box = self.type_guess(app, guess)
            if box:
                self.assertEqual(box.title, fr.text("Bravo"))
                app.keys("Return")
                wait_until(lambda: not box.showing(), "the win box to close")
                break
            too_big = app.history_text().endswith(fr.judged(guess, True))
            low, high = (low, guess - 1) if too_big else (guess + 1, high)
            wait_until(lambda: focused(app.entry()), "the focus back in the entry")
        self.assertIn(fr.text("Gagne"), app.history_text())
        self.assertTrue(app.history_text().endswith(fr.text("NewGame2")))

        # Open the saved game again, keys only.
        self.menu_keys(app, fr, "Fichier", "Ouvrir")
        dialog = app.window(fr.text("TitreOpen"))
        app.keys("ctrl+a")
        app.xdotool("type", "--delay", 10, "--", saved)
        app.keys("Return")
        wait_until(lambda: app.history_text() == saved_history, "the saved history")
        app.close()
        self.assertEqual(app.wait_exit(), 0)

    def test_the_language_chooser_by_keyboard_and_qt_texts_follow_the_language(self):
        fr = self.fr
        en = self.texts("English")
        sandbox = self.sandbox()
        sandbox.write_settings()
        app = sandbox.start()

        # Qt's own buttons speak French with the French file.
        self.menu_keys(app, fr, "Options", "UpdateAtStart")
        box = app.box(fr.text("OptionsTitre"))
        self.assertEqual(box.buttons(), ["Oui", "Non"])
        app.keys("Escape")
        wait_until(lambda: not box.showing(), "Escape to close the box")

        # The chooser takes the keyboard, lists in order and closes on Escape unchosen.
        self.menu_keys(app, fr, "Options", "Langues")
        chooser = app.window(fr.text("Langue", CHOOSER))
        entries = find(chooser.acc, "list")
        wait_until(lambda: focused(entries), "the chooser's list to have the focus")
        self.assertEqual(chooser.list_entries(),
                         ["Deutsch", "English", "Espanol", "Francais", "Italiano", "Portugues"])
        app.keys("Escape")
        wait_until(lambda: not chooser.showing(), "Escape to close the chooser")
        self.assertEqual(app.menu_titles()[0], fr.caption("Fichier"))

        # Typing a name's first letter chooses it.
        self.menu_keys(app, fr, "Options", "Langues")
        chooser = app.window(fr.text("Langue", CHOOSER))
        wait_until(lambda: focused(find(chooser.acc, "list")), "the list's focus")
        app.keys("e")
        wait_until(lambda: not chooser.showing(), "the choice to close the chooser")
        wait_until(lambda: app.menu_titles()[0] == en.caption("Fichier"), "English captions")

        self.menu_keys(app, en, "Options", "UpdateAtStart")
        box = app.box(en.text("OptionsTitre"))
        self.assertEqual(box.buttons(), ["Yes", "No"])
        app.keys("Escape")
        wait_until(lambda: not box.showing(), "Escape to close the box")
        app.close()
        self.assertEqual(app.wait_exit(), 0)
        self.assertIn("Langue=English", sandbox.read_settings())

    def test_rules_and_about_by_keyboard_with_their_roles(self):
        fr = self.fr
        sandbox = self.sandbox()
        sandbox.write_settings()
        app = sandbox.start()

        self.menu_keys(app, fr, "Aide", "Regles")
        rules = app.window(fr.text("Titre", RULES))
        ok = rules.button("Ok")
        self.assertEqual(self.window_property(app, rules.title, "WM_WINDOW_ROLE"), "quarlo-rules")
        app.keys("Tab")
        wait_until(lambda: focused(ok), "Tab to reach Ok")
        app.keys("Return")
        wait_until(lambda: not rules.showing(), "Enter on Ok to close the rules")

        self.menu_keys(app, fr, "Aide", "About")
        about = app.window(fr.text("Titre", ABOUT) + " de Quarlo v2")
        self.assertEqual(self.window_property(app, about.title, "WM_WINDOW_ROLE"), "quarlo-about")
        link = find(about.acc, "link", "www.vexa.example")
        wait_until(lambda: focused(link), "the first link to have the focus")
        app.keys("Escape")
        wait_until(lambda: not about.showing(), "Escape to close the about window")
        # The window's class links it to the desktop entry (StartupWMClass=Quarlo).
        self.assertIn('"Quarlo"', self.window_property(app, "Quarlo", "WM_CLASS", raw=True))

    def window_property(self, app, title, name, raw=False):
        window = app.x_window(title)
        out = subprocess.run(["xprop", "-id", str(window), name], env=self.desktop.env,
                             capture_output=True, text=True, timeout=10).stdout.strip()
        if raw:
            return out
        return out.split(" = ", 1)[-1].strip('"') if " = " in out else None

    def test_screen_readers_hear_distinct_names_and_each_new_line(self):
        fr = self.fr
        sandbox = self.sandbox()
        sandbox.write_settings()
        app = sandbox.start()
        entry, history = app.entry(), app.history()
        self.assertEqual(entry.get_name(), fr.caption("Essayer"))
        self.assertEqual(history.get_name(), fr.text("History", "Vexa - Quarlo - Desktop"))
        self.assertNotEqual(entry.get_description(), history.get_description())
        # Each new line reaches the accessibility bus once, as a text insertion.

        heard = []

        def on_insert(event):
            if event.source.get_role_name() == "text" and "multi-line" in states(event.source):
                heard.append(event.any_data)
        listener = Atspi.EventListener.new(on_insert)
        listener.register("object:text-changed:insert")
        try:
            app.guess("0")
            context = GLib.MainContext.default()

            def spoken():
                while context.pending():
                    context.iteration(False)
                return any(fr.text("TpPt") in h for h in heard)
            wait_until(spoken, "the new line to be announced")
            # Once, not twice: a reader would say it again.
            end = time.monotonic() + 0.5
            while time.monotonic() < end:
                spoken()
                time.sleep(0.05)
            self.assertEqual(len([h for h in heard if fr.text("TpPt") in h]), 1, heard)
        finally:
            listener.deregister("object:text-changed:insert")

    def test_texts_that_look_like_markup_show_as_written(self):
        fr = self.fr
        sandbox = self.sandbox()
        sandbox.write_settings()
        source = os.path.join(os.path.dirname(os.environ["QUARLO_BINARY"]), "Langues",
                              "Francais.lng")
        with open(source, encoding="utf-8", newline="") as f:
            text = f.read()
        marked = "<b>Tapez</b> un <i>nombre</i>"
        text = "\r\n".join("Msg1=" + marked if line.startswith("Msg1=") else line
                           for line in text.split("\r\n"))
        sandbox.write("Langues/Francais.lng", text.encode("utf-8"))
        app = sandbox.start()
        box = app.guess("")
        self.assertEqual(box.text(), marked)
        box.answer("OK")

    def test_a_first_run_speaks_the_desktops_language_when_one_ships(self):
        for lang, language in (("de_DE.UTF-8", "Deutsch"), ("ja_JP.UTF-8", "Francais")):
            with self.subTest(lang=lang):
                texts = self.texts(language)
                sandbox = self.sandbox()  # no settings file: a first run
                app = sandbox.start(env={"LANG": lang})
                wait_until(lambda: app.menu_titles()[0] == texts.caption("Fichier"),
                           "the menus in " + language)
                app.close()
                self.assertEqual(app.wait_exit(), 0)
                self.assertIn("Langue=" + language, sandbox.read_settings())
