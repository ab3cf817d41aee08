# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 Vexa
"""Reads a language file the way a user sees its texts: the expected captions and lines
of a scenario come from the shipped file, not from copies pasted into the tests."""

import re

MAIN = "Vexa - Quarlo - Main"
CHOOSER = "Vexa - Quarlo - Langue"
RULES = "Vexa - Quarlo - Regles"
ABOUT = "Vexa - Quarlo - About"
DESKTOP = "Vexa - Quarlo - Desktop"
SCORES = "Vexa - Quarlo - Scores"

# Qt's own button captions (as a screen reader names them) in the locales the tests
# meet; a file that names no locale gets Qt's English.
QT_BUTTONS = {
    "fr": {"Yes": "Oui", "No": "Non", "Cancel": "Annuler", "OK": "OK"},
    "de": {"Yes": "Ja", "No": "Nein", "Cancel": "Abbrechen", "OK": "OK"},
}


class LanguageTexts:
    def __init__(self, path):
        self._sections = {}
        section = None
        with open(path, encoding="utf-8") as f:
            for line in re.split(r"\r\n|\r|\n", f.read()):
                line = line.strip()
                if line.startswith("[") and "]" in line:
                    section = self._sections.setdefault(line[1:line.index("]")].strip().lower(),
                                                        {})
                elif section is not None and "=" in line and not line.startswith(";"):
                    key, value = (part.strip() for part in line.split("=", 1))
                    if len(value) >= 2 and value[0] == value[-1] and value[0] in "\"'":
                        value = value[1:-1]
                    section.setdefault(key.lower(), value)

    def text(self, key, section=MAIN):
        """The text as shown on screen: every %CRLF% is a line break."""
        value = self._sections.get(section.lower(), {}).get(key.lower(), "")
        return value.replace("%CRLF%", "\n")

    def qt(self, english):
        """Qt's own caption `english` ("Yes", "No", "Cancel") as this file's locale shows it."""
        return QT_BUTTONS.get(self.text("Locale", DESKTOP), {}).get(english, english)

    def access_key(self, key, section=MAIN):
        """The access letter of a caption, lower case."""
        match = re.search(r"&([^&])", self.text(key, section))
        return match.group(1).lower() if match else None

    def caption(self, key, section=MAIN):
        """A caption as a screen reader names it: without its access-key ampersand."""
        return re.sub(r"&(.)", r"\1", self.text(key, section))

    # The lines of the history, as the game writes them.
    def intro(self):
        return self.text("Tester")

    def judged(self, number, too_big):
        return "\n{} {}".format(number, self.text("TpGd" if too_big else "TpPt"))

    def win(self, tries):
        return "\n{} {} {}\n".format(self.text("Gagne"), tries, self.text("Coups"))

    def new_game(self):
        return "\n\n" + self.text("NewGame2")

    def judged_guesses(self, history):
        """The guesses judged in a history, in order: (number, too big) pairs."""
        too_big, too_small = self.text("TpGd"), self.text("TpPt")
        found = []
        for line in history.split("\n"):
            number, _, verdict = line.partition(" ")
            if number.isdigit() and verdict in (too_big, too_small):
                found.append((int(number), verdict == too_big))
        return found

    def level_path(self, index):
        """Menu path of the level item `index` (0 for 1 to 10 ... 4 for 1 to 100000)."""
        return (self.caption("Options"), self.caption("Niveau"),
                self.caption(("10", "100", "1000", "10000", "100000")[index]))

    def file_path(self, key):
        return (self.caption("Fichier"), self.caption(key))

    def options_path(self, key):
        return (self.caption("Options"), self.caption(key))

    def help_path(self, key):
        return (self.caption("Aide"), self.caption(key))
