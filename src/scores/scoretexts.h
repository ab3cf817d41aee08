// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Vexa
#pragma once

#include "scores/record.h"

#include <QLocale>
#include <QString>
#include <QStringList>

namespace quarlo {

// The scores' texts: an optional section of the language file. A key that the
// current file lacks (an older or a contributed file) shows in English.
inline const QString kScoresSection = QStringLiteral("Vexa - Quarlo - Scores");

// The text of `key` in the current language, %1 and %2 replaced by the arguments.
QString scoreText(const char* key, const QString& arg1 = {}, const QString& arg2 = {});

// The locale the current language file names (numbers and dates are written as the
// game's language writes them, not as the desktop's); the desktop's when it names none.
QLocale scoreLocale();

// "1 – 100" for the level of index 1, in scoreLocale().
QString scoreLevelName(int levelIndex);

// What the player is told of a win besides the win line: a new record of the level
// (its tries and the best possible) or why it does not count; empty for a win that
// only counts.
QString winNote(WinOutcome outcome, int levelIndex, int tries);

// Every key of the section.
QStringList scoreTextKeys();

}  // namespace quarlo
