// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Vexa
#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>

namespace quarlo {

// The player's settings. Before they are loaded: empty, 0 and false.
struct Settings {
    QString Language;
    // Exclusive upper bound of the secret and of an accepted guess. The level items
    // set 11, 101, 1001, 10001 or 100001; files may bring any number.
    double Level = 0;
    bool UpdateAtStart = false;
    // The settings file was 8-bit Windows text: it is written back the same way.
    bool eightBit = false;
    // The fields an existing settings file was not read for (it could not be read,
    // the key is missing, or a failure ended the load first), each with the value
    // the load gave it instead. Values never read are never written over the file's
    // own: at shut-down each such field the run has not changed keeps the file's.
    struct Unread {
        std::optional<QString> Language;
        std::optional<double> Level;
        std::optional<bool> UpdateAtStart;
    } unread = {};
    // What a load that went through gave the three fields (from the file, or instead
    // of it for an unread one); nothing when no file was read or a value failed and
    // has to be mended. A run that leaves all three so writes nothing.
    struct Loaded {
        std::optional<QString> Language;
        std::optional<double> Level;
        std::optional<bool> UpdateAtStart;
    } loaded = {};
};

// The game under way. Tries == 0 means no game is under way: test Tries, never
// Secret, for that.
struct Game {
    double Secret = 0;
    // A signed 16-bit count, as saved games store it; 32767 tries is the limit.
    qint16 Tries = 0;
};

// A saved game: everything a game under way needs to go on later.
struct SavedGame {
    double secret = 0;
    double level = 0;
    qint16 tries = 0;
    QString history;  // the history text exactly, CR LF line breaks included
    // The file was 8-bit Windows text: it is written back the same way.
    bool eightBit = false;
};

// The five level items: their bound and the language key of their caption.
struct LevelItem {
    double level;
    const char* captionKey;
};
inline constexpr LevelItem kLevelItems[5] = {
    {11, "10"}, {101, "100"}, {1001, "1000"}, {10001, "10000"}, {100001, "100000"},
};

inline constexpr double kDefaultLevel = 11;

}  // namespace quarlo
