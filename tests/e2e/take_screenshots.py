#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 Vexa
"""Takes the screenshots under docs/screenshots from the built program: every window
(main, language chooser, rules, about, scores) in French and English (with
--all-languages, in every shipped language), in a light and a dark theme, each with
its window manager's frame.

    take_screenshots.py --binary build/quarlo --program-files Langues/...:... --out DIR
"""

import argparse
import os
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

from a11y import find  # noqa: E402
from desktop import Desktop, wait_until  # noqa: E402
from langfile import ABOUT, CHOOSER, RULES, SCORES, LanguageTexts  # noqa: E402
from quarlo_driver import Sandbox  # noqa: E402

THEMES = {"light": "Adwaita", "dark": "Adwaita-Dark"}
LANGUAGES = {"fr": "Francais", "en": "English"}
OTHER_LANGUAGES = {"de": "Deutsch", "es": "Espanol", "it": "Italiano", "pt": "Portugues"}


def frame_of(desktop, window):
    """The window manager's frame around a client window: its topmost ancestor below
    the root."""
    while True:
        out = subprocess.run(["xwininfo", "-children", "-id", str(window)], env=desktop.env,
                             capture_output=True, text=True, timeout=10).stdout
        parent = int(out.split("Parent window id: ", 1)[1].split()[0], 16)
        root = int(out.split("Root window id: ", 1)[1].split()[0], 16)
        if parent == root:
            return window
        window = parent


def shoot(desktop, app, title, path):
    frame = frame_of(desktop, app.x_window(title))
    subprocess.run(["import", "-window", str(frame), path], env=desktop.env, check=True,
                   timeout=30)
    print(path)


def ok(app, box):
    """Presses the only button of a box, whatever Qt's language calls it."""
    app.press(find(box.acc, "push button"))
    wait_until(lambda: not box.showing(), "the box to close")


def win(app, texts):
    """Halves 1 to 100 until the win, and closes the win box."""
    low, high = 1, 100
    while True:
        guess = (low + high) // 2
        box = app.guess(str(guess))
        if box:
            ok(app, box)
            return
        if app.history_text().rstrip().endswith("{} {}".format(guess, texts.text("TpGd"))):
            high = guess - 1
        else:
            low = guess + 1


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--binary", required=True)
    parser.add_argument("--program-files", required=True)
    parser.add_argument("--out", required=True)
    parser.add_argument("--all-languages", action="store_true")
    args = parser.parse_args()
    languages = dict(LANGUAGES, **(OTHER_LANGUAGES if args.all_languages else {}))
    binary = os.path.abspath(args.binary)
    os.environ["QUARLO_BINARY"] = binary
    os.makedirs(args.out, exist_ok=True)
    desktop = Desktop(os.path.join(args.out, ".artifacts")).start(window_manager=True)
    try:
        for code, language in languages.items():
            texts = LanguageTexts(os.path.join(os.path.dirname(binary), "Langues",
                                               language + ".lng"))
            for theme, style in THEMES.items():
                sandbox = Sandbox(desktop, binary, args.program_files.split(":"))
                try:
                    sandbox.write_settings(language=language, level=101)
                    app = sandbox.start(env={"QT_STYLE_OVERRIDE": style})
                    # Two games won for the scores, then one under way.
                    for _ in range(2):
                        win(app, texts)
                    for guess in ("50", "25", "37"):
                        box = app.guess(guess)
                        if box:
                            ok(app, box)
                    name = lambda window: os.path.join(  # noqa: E731
                        args.out, "{}-{}-{}.png".format(window, code, theme))
                    shoot(desktop, app, "Quarlo", name("main"))
                    for window, path, title in (
                            ("languages", texts.options_path("Langues"),
                             texts.text("Langue", CHOOSER)),
                            ("rules", texts.help_path("Regles"), texts.text("Titre", RULES)),
                            ("about", texts.help_path("About"),
                             texts.text("Titre", ABOUT) + " de Quarlo v2"),
                            ("scores", (texts.caption("Fichier"), texts.caption("Menu", SCORES)),
                             texts.text("Titre", SCORES))):
                        app.pick(*path)
                        shown = app.window(title)
                        app.xdotool("windowfocus", app.x_window(title))
                        shoot(desktop, app, title, name(window))
                        shown.close()
                        wait_until(lambda: not shown.showing(), "the window to close")
                    app.close()
                    app.wait_exit()
                finally:
                    sandbox.cleanup()
    finally:
        desktop.stop()


if __name__ == "__main__":
    main()
