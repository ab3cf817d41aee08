// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Vexa
// Saved games come from anywhere: a file picked in the open dialog or named on the
// command line.
#include "persist/savedgame.h"
#include "failure/failure.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    quarlo::SavedGame game;
    try {
        game = quarlo::parseSavedGame(bytes);
    } catch (const quarlo::Failure&) {
        return 0;
    }
    // A game that opened saves and opens again unchanged. One quirk of the format:
    // the tries line ends with a CR, so a history that begins with a LF (never one
    // the game writes) loses that LF to the line end.
    const quarlo::SavedGame again = quarlo::parseSavedGame(quarlo::savedGameBytes(game));
    const QString history = game.history.startsWith(u'\n') ? game.history.mid(1) : game.history;
    if (again.secret != game.secret || again.level != game.level || again.tries != game.tries
        || again.history != history)
        __builtin_trap();
    return 0;
}
