# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 Vexa
"""The record of scores: games won at two levels outlive the program and are read back
from the scores window's table, as a screen reader reads it."""

from a11y import Atspi, find_all, states
from desktop import wait_until
from e2e_case import E2ETestCase

SCORES = "Vexa - Quarlo - Scores"
RANGES = ["1 \u2013 10", "1 \u2013 100", "1 \u2013 1000", "1 \u2013 10000", "1 \u2013 100000"]
BEST = ["4", "7", "10", "14", "17"]


def table_of(acc):
    """The cells of a table by rows, and its column headers, through the table interface."""
    rows, columns = Atspi.Table.get_n_rows(acc), Atspi.Table.get_n_columns(acc)
    headers = [Atspi.Table.get_column_header(acc, c).get_name() for c in range(columns)]
    cells = [[Atspi.Table.get_accessible_at(acc, r, c).get_name() for c in range(columns)]
             for r in range(rows)]
    return headers, cells


class Scores(E2ETestCase):
    def win(self, app, level, expected):
        """Wins one game at `level` (0 for 1 to 10, 1 for 1 to 100) by halving."""
        fr = self.fr
        expected, box, tries = self.halve(app, 1, (10, 100)[level], expected)
        box.answer("OK")
        expected += fr.win(tries) + fr.new_game()
        wait_until(lambda: app.history_text() == expected, "the win line")
        return expected, tries

    def open_scores(self, app):
        fr = self.fr
        app.pick(fr.caption("Fichier"), fr.caption("Menu", SCORES))
        window = app.window(fr.text("Titre", SCORES))
        tables = find_all(window.acc, "table")
        self.assertEqual(len(tables), 2, "the levels and the last games")
        levels = [t for t in tables if t.get_name() == window.title][0]
        last = [t for t in tables if t is not levels][0]
        return window, levels, last

    def test_three_wins_at_two_levels_are_read_back_after_a_restart(self):
        fr = self.fr
        sandbox = self.sandbox()
        sandbox.write_settings(level=11)
        app = self.start(sandbox=sandbox)
        expected = fr.intro()
        expected, first = self.win(app, 0, expected)
        expected, second = self.win(app, 0, expected)
        app.pick(*fr.level_path(1))
        wait_until(lambda: app.checked(*fr.level_path(1)), "the mark on 1 to 100")
        expected, third = self.win(app, 1, expected)
        app.close()
        app.wait_exit()

        app = self.start(sandbox=sandbox)
        window, levels, last = self.open_scores(app)
        headers, rows = table_of(levels)
        self.assertEqual(headers, [fr.text(k, SCORES) for k in
                                   ("Niveau", "Gagnees", "Moins", "Moyenne", "Meilleur")])
        # Numbers are grouped as the locale (here C.UTF-8) groups them.
        self.assertEqual([r[0].replace(",", "") for r in rows], RANGES)
        self.assertEqual([r[4] for r in rows], BEST)
        self.assertEqual(rows[0][1:4], ["2", str(min(first, second)),
                                        "{:.1f}".format((first + second) / 2)])
        self.assertEqual(rows[1][1:4], ["1", str(third), "{:.1f}".format(third)])
        for row in rows[2:]:
            self.assertEqual(row[1:4], ["0", "\u2013", "\u2013"])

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
