# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 Vexa
"""The record of scores: games won at two levels outlive the program and are read back
from the scores window's table, as a screen reader reads it; a record is told beside the
win line, and so is a win that does not count."""

import os

from a11y import Atspi, find_all, states
from desktop import wait_until
from e2e_case import E2ETestCase
from langfile import SCORES

RANGES = ["1 \u2013 10", "1 \u2013 100", "1 \u2013 1000", "1 \u2013 10000", "1 \u2013 100000"]
LEVEL_NAMES = {10: RANGES[0], 100: RANGES[1]}  # as French writes them too
BEST = ["4", "7", "10", "14", "17"]


def table_of(acc):
    """The cells of a table by rows, and its column headers, through the table interface.
    A screen reader reads a row cell by cell: each cell but the first names its column,
    which is checked and left out here."""
    rows, columns = Atspi.Table.get_n_rows(acc), Atspi.Table.get_n_columns(acc)
    headers = [Atspi.Table.get_column_header(acc, c).get_name() for c in range(columns)]

    def value(r, c):
        name = Atspi.Table.get_accessible_at(acc, r, c).get_name()
        if c == 0 or not name:
            return name
        if not name.startswith(headers[c] + " "):
            raise AssertionError("cell {!r} without its column {!r}".format(name, headers[c]))
        return name[len(headers[c]) + 1:]
    return headers, [[value(r, c) for c in range(columns)] for r in range(rows)]


class Scores(E2ETestCase):
    def win(self, app, highest, expected, note=lambda tries: ""):
        """Wins one game at 1 to `highest` by halving; the win line stays as it was, and
        the status line under the game says `note(tries)`."""
        fr = self.fr
        expected, box, tries = self.halve(app, 1, highest, expected)
        box.answer("OK")
        expected += fr.win(tries) + fr.new_game()
        wait_until(lambda: app.history_text() == expected, "the win line")
        wait_until(lambda: self.note(app) == note(tries), "the status line: " + note(tries))
        return expected, tries

    def note(self, app):
        """The status line under the game: the one label of the main window's status bar."""
        bars = [b for b in find_all(app.main_window().acc, "status bar")
                if find_all(b, "label")]
        self.assertEqual(len(bars), 1)
        return find_all(bars[0], "label")[0].get_name()

    def record(self, highest, best):
        fr = self.fr
        return lambda tries: "{} {}".format(
            fr.text("Record", SCORES).replace("%1", LEVEL_NAMES[highest]).replace("%2", str(tries)),
            fr.text("Possible", SCORES).replace("%1", best))

    def open_scores(self, app):
        fr = self.fr
        app.pick(fr.caption("Fichier"), fr.caption("Menu", SCORES))
        window = app.window(fr.text("Titre", SCORES))
        tables = find_all(window.acc, "table")
        self.assertEqual(len(tables), 3, "the levels, the last games and the best games")
        levels = [t for t in tables if t.get_name() == window.title][0]
        last_prefix = fr.text("Derniers", SCORES).split("%1")[0]
        last = [t for t in tables if t.get_name().startswith(last_prefix)][0]
        return window, levels, last

    def test_three_wins_at_two_levels_are_read_back_after_a_restart(self):
        fr = self.fr
        sandbox = self.sandbox()
        sandbox.write_settings(level=11)
        app = self.start(sandbox=sandbox)
        expected = fr.intro()
        # The first win of a level is its record; the next one only when it takes fewer.
        expected, first = self.win(app, 10, expected, self.record(10, "4"))
        expected, second = self.win(app, 10, expected,
                                    lambda tries: self.record(10, "4")(tries) if tries < first else "")
        app.pick(*fr.level_path(1))
        wait_until(lambda: app.checked(*fr.level_path(1)), "the mark on 1 to 100")
        expected, third = self.win(app, 100, expected, self.record(100, "7"))
        app.close()
        app.wait_exit()

        app = self.start(sandbox=sandbox)
        window, levels, last = self.open_scores(app)
        headers, rows = table_of(levels)
        self.assertEqual(headers, [fr.text(k, SCORES) for k in
                                   ("Niveau", "Gagnees", "Moins", "Moyenne", "Meilleur")])
        # Numbers are written as the language (here French) writes them, whatever the
        # desktop's locale (here C.UTF-8): thousands apart by a narrow space, a decimal comma.
        self.assertEqual([r[0].replace("\u202f", "") for r in rows], RANGES)
        self.assertEqual(rows[2][0], "1 \u2013 1\u202f000")
        self.assertEqual([r[4] for r in rows], BEST)
        self.assertEqual(rows[0][1:4], ["2", str(min(first, second)),
                                        "{:.1f}".format((first + second) / 2).replace(".", ",")])
        self.assertEqual(rows[1][1:4], ["1", str(third), "{:.1f}".format(third).replace(".", ",")])
        none = fr.text("Aucun", SCORES)
        self.assertTrue(none)
        for row in rows[2:]:
            self.assertEqual(row[1:4], ["0", none, none])

        # The level in force (1 to 100) shows its last game first.
        headers, games = table_of(last)
        self.assertEqual(headers, [fr.text("Date", SCORES), fr.text("Coups", SCORES)])
        self.assertEqual(games[0][1], str(third))
        self.assertNotEqual(games[0][0], "")
        self.assertEqual(games[1], ["", ""])

        # From the keyboard: up to 1 to 10 shows its two games, newest first; Escape closes.
        cell = Atspi.Table.get_accessible_at(levels, 1, 0)
        app.click(cell, window)
        wait_until(lambda: "focused" in states(levels) or "focused" in states(cell),
                   "the keyboard focus in the table")
        app.keys("Up")
        wait_until(lambda: table_of(last)[1][0][1] == str(second), "the games of 1 to 10")
        self.assertEqual(table_of(last)[1][1][1], str(first))
        app.keys("Escape")
        wait_until(lambda: not window.showing(), "the scores window to close")
        app.close()
        app.wait_exit()

    def test_a_win_at_a_level_not_on_the_menu_is_told_it_does_not_count(self):
        fr = self.fr
        sandbox = self.sandbox()
        sandbox.write_settings(level=51)  # a hand-edited level: 1 to 50
        app = self.start(sandbox=sandbox)
        self.win(app, 50, fr.intro(), lambda tries: fr.text("NonCompteNiveau", SCORES))
        # Said once: the next game's first guess clears it.
        self.assertIsNone(app.guess("0"))  # 0 can never win
        wait_until(lambda: self.note(app) == "", "the status line to clear")
        app.close()
        app.wait_exit()
        scores = os.path.join(sandbox.config_dir, "Vexa", "Quarlo v2 scores.txt")
        self.assertFalse(os.path.exists(scores), "nothing recorded")
