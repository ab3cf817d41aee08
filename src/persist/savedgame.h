// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Vexa
#pragma once

#include "game/state.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>

namespace quarlo {

// The letters that stand for the digits 0 .. 9 in a saved secret, so that the
// number cannot be read off the file at a glance. Ten distinct lower-case letters,
// none of which can appear in a number's own text ("e" of an exponent, "inf",
// "nan", "&h", "&o", "x" of hex): unscrambling must never touch a character
// that belongs to the number.
inline constexpr char kDigitLetters[] = "kbzmqwjvyg";

// Every digit of `text` replaced by its letter; other characters kept.
QString scrambleDigits(const QString& text);
// Every letter of the table replaced by its digit; other characters kept, so
// plain digits pass through.
QString unscrambleDigits(const QString& text);

// The file's bytes: scrambled secret, CR, level, CR, tries, CR, history, CR LF.
// The three separators are a CR alone. Text in UTF-8, or in Windows-1252 for a game
// read from such a file (see encode8Bit).
QByteArray savedGameBytes(const SavedGame& game);

// Reads a saved game from its bytes, checking all of it before anything is
// returned. Lines end at a CR; a LF right after that CR belongs to the line end,
// a LF elsewhere is an ordinary character; the end of the file ends the last line.
// Line 1: the scrambled secret, a strict number (anything else: Failure(13), out
// of range: Failure(6)). Line 2: the level, its leading number (0 when none; beyond
// the double's range, the largest double of that sign: never a failure).
// Line 3: the tries, its leading number rounded half to even; outside
// -32768..32767: Failure(6). Lines 4 onward: the history, joined with CR LF, also
// when line 4 is empty. Fewer than four lines: Failure(62).
SavedGame parseSavedGame(const QByteArray& bytes);

// Reads and checks the file at `path` (see parseSavedGame). A file that cannot be
// read: Failure(53 missing, 76 folder missing, 75 a folder, 70 refused, 57 I/O).
SavedGame readSavedGame(const QString& path);

// Writes `game` to `path`. The bytes go to a file beside it that replaces `path`
// only once complete, so a write that fails half-way leaves an existing file as it
// was. Failure(76 folder missing, 75 a folder, 70 refused, 57 I/O).
void writeSavedGame(const QString& path, const SavedGame& game);

}  // namespace quarlo
