// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Vexa
#pragma once

#include "game/random.h"
#include "game/rules.h"
#include "game/state.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

namespace quarlo {

// A game just won, for the record of scores.
struct WonGame {
    double level = 0;  // the level bound it was played at
    int tries = 0;
    // The fingerprint of the saved game it was opened from (savedGameFingerprint);
    // empty for a game started by a guess.
    QByteArray savedGame;
};

// What tells one saved game from another: its secret, level, tries and history.
// SHA-256 as 64 lower-case hex digits.
QByteArray savedGameFingerprint(const SavedGame& saved);

struct SessionBox {
    QString prompt;
    int style = 0;
    QString title;
};

// What the window shows after an action, applied in this order: the game items of a
// game this action started (so that they are on while its box shows), the box, then
// the history (replaced, then appended to), then the game items, the level's check
// mark, and last the entry emptied.
struct SessionChange {
    bool gameStarted = false;  // New game and Save come on before the box
    std::optional<SessionBox> box;
    std::optional<QString> history;  // the whole history anew
    QString append;                  // pieces added to the history
    std::optional<bool> gameItems;   // New game and Save enabled or not
    bool levelChanged = false;       // the level items must show Settings.Level again
    bool clearEntry = false;
    std::optional<WonGame> won;  // the game under way was won
};

// The game session behind the main window: the settings, the game under way and its
// history, and the rules that answer each action of the player. No windows: the
// answer says what changed, and the window shows it.
class Session {
public:
    // A text of the language file's main section, by key.
    using Texts = std::function<QString(const QString& key)>;

    Session(RandomSource& random, Texts texts);

    Settings& settings() { return m_settings; }
    const Settings& settings() const { return m_settings; }
    Game& game() { return m_game; }
    const Game& game() const { return m_game; }
    const QString& history() const { return m_history; }

    // The try button with `entry` typed. A count already at its limit throws
    // Failure(Overflow) and changes nothing.
    SessionChange tryGuess(const QString& entry);
    // Ends a game under way; nothing when none is.
    SessionChange newGame();
    // One of the five level items: a game under way ends first.
    SessionChange chooseLevel(int item);
    // A saved game replaces the game, the level and the history. A level that takes
    // no guess lasts only as long as that game: ending it brings the level before back.
    SessionChange open(const SavedGame& saved);
    // What a save writes; nothing when no game is under way. A game opened from 8-bit
    // Windows text is written back the same way.
    std::optional<SavedGame> toSave() const;
    // The settings to store at shut-down: a level that takes no guess and came with
    // an opened game gives way to the level before it.
    Settings settingsToKeep() const;
    // The texts changed: the history starts again with the introduction.
    SessionChange languageChanged();

private:
    QString text(const char* key) const;
    void apply(const SessionChange& change);

    Settings m_settings;
    Game m_game;
    QString m_history;
    bool m_eightBit = false;  // the game opened last came in 8-bit Windows text
    // The saved game the game under way was opened from; empty otherwise.
    std::optional<SavedGame> m_openedFrom;
    // The level before an opened game brought one that takes no guess.
    std::optional<double> m_levelBeforeGame;
    Rules m_rules;
    Texts m_texts;
};

}  // namespace quarlo
