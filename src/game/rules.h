// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Vexa
#pragma once

#include "game/random.h"
#include "game/state.h"

#include <QString>

namespace quarlo {

// What a press of the try button comes to.
enum class Verdict {
    Empty,       // nothing typed: refused, nothing changes
    OutOfRange,  // not below the level's bound: refused, nothing changes
    TooBig,
    TooSmall,
    Found,
};

struct TryResult {
    Verdict verdict = Verdict::Empty;
    double value = 0;          // the guess value, for the history line
    bool gameStarted = false;  // this guess drew a new secret
};

// The rules of a try, with the random source injected so that tests can fix it.
class Rules {
public:
    explicit Rules(RandomSource& random) : m_random(random) {}

    // Judges `entry` against `game` at `level`. An accepted guess starts a game when
    // none is under way (new secret), and counts one try. A count already at 32767
    // throws Failure(Overflow) and changes nothing; so does a guess too large for
    // a double.
    TryResult judge(Game& game, double level, const QString& entry);

private:
    RandomSource& m_random;
};

// Whether a level takes any guess: one of 1 or less (or not a number) accepts none,
// since no whole secret could ever be drawn below it.
bool levelTakesGuesses(double level);

// Whether a guess is inside the level's range (see levelTakesGuesses).
bool guessAccepted(double value, double level);

// A secret from 1 to level - 1 (the largest whole number not above level x r,
// drawn again while it is 0). Needs level > 1.
double drawSecret(double level, RandomSource& random);

// `tries` + 1, or Failure(Overflow) past 32767.
qint16 addTry(qint16 tries);

// Resets `game`; true when a game was under way (New game then appends its line).
bool endGame(Game& game);

// History pieces, each beginning with its own line break.
QString judgedLine(double value, const QString& verdictText);
QString winLine(const QString& wonText, qint16 tries, const QString& triesWord);
QString newGameLine(const QString& newGameText);

}  // namespace quarlo
