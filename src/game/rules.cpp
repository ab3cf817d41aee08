// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Vexa
#include "game/rules.h"

#include "game/numbers.h"
#include "failure/failure.h"

#include <cmath>
#include <limits>

namespace quarlo {
namespace {
const QString kCrLf = QStringLiteral("\r\n");
}

bool levelTakesGuesses(double level)
{
    return level > 1;
}

bool guessAccepted(double value, double level)
{
    // A NaN guess fails value < level and is refused; at level 11, for example, 10 is accepted and
    // 11 is not.
    return levelTakesGuesses(level) && value < level;
}

double drawSecret(double level, RandomSource& random)
{
    // A draw of 0 is drawn again; just above 1 nearly every draw is 0, so after a
    // bounded number of them the only whole number below the level, 1, is taken.
    constexpr int kDraws = 64;
    for (int i = 0; i < kDraws; ++i) {
        // At level 11, a draw of 0.95 gives floor(10.45) = 10, while any draw below 1/11 gives 0
        // and is drawn again.
        const double secret = std::floor(level * random.next());
        if (secret != 0)
            return secret;
    }
    // Reached only when all 64 draws came out 0.
    return 1;
}

qint16 addTry(qint16 tries)
{
    // Checked before adding, since 32767 + 1 does not fit in a qint16.
    if (tries == std::numeric_limits<qint16>::max())
        throw Failure(err::kOverflow);
    return qint16(tries + 1);
}

bool endGame(Game& game)
{
    if (game.Tries == 0)
        return false;
    game = Game{};
    return true;
}

TryResult Rules::judge(Game& game, double level, const QString& entry)
{
    TryResult result;
    if (entry.isEmpty())
        return result;
    // GuessValue and addTry both run before game is written, so a throw from either leaves the
    // game as it was.
    result.value = GuessValue(entry);
    if (!guessAccepted(result.value, level)) {
        result.verdict = Verdict::OutOfRange;
        return result;
    }
    const qint16 tries = addTry(game.Tries);
    // Tries still holds the old count here, and 0 means this accepted guess opens a game, so the
    // secret is drawn before the new count is stored.
    if (game.Tries == 0) {
        m_random.reseed();
        game.Secret = drawSecret(level, m_random);
        result.gameStarted = true;
    }
    game.Tries = tries;
    // With secret 7, a guess of 9 is TooBig, 3 is TooSmall and 7 is Found.
    result.verdict = result.value > game.Secret ? Verdict::TooBig
        : result.value < game.Secret             ? Verdict::TooSmall
                                                 : Verdict::Found;
    return result;
}

QString judgedLine(double value, const QString& verdictText)
{
    // A value of 42 gives CR LF, the number's text, a space, then the verdict text.
    return kCrLf + NumberText(value) + u' ' + verdictText;
}

QString winLine(const QString& wonText, qint16 tries, const QString& triesWord)
{
    return kCrLf + wonText + u' ' + QString::number(tries) + u' ' + triesWord + kCrLf;
}

QString newGameLine(const QString& newGameText)
{
    return kCrLf + kCrLf + newGameText;
}

}  // namespace quarlo
