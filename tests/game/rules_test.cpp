// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Vexa
#include "game/rules.h"
#include "failure/failure.h"
#include "support/fixedrandom.h"

#include <gtest/gtest.h>

#include <cmath>

namespace quarlo {
namespace {

using test::FixedRandom;

TEST(DrawSecret, StaysWithinEveryLevel)
{
    // The lowest and highest fractions the generator can give, and one between.
    const double highest = std::nextafter(1.0, 0.0);
    const struct {
        double level, highest, middle;
    } cases[] = {
        {11, 10, 5}, {101, 100, 50}, {1001, 1000, 500}, {10001, 10000, 5000},
        {100001, 100000, 50000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        // The two zero fractions give a secret of 0, so they are drawn again. The third fraction,
        // 1/level, gives floor(level × 1/level) = 1. That makes three draws.
        FixedRandom low({0.0, 0.0, 1.0 / c.level});
        EXPECT_EQ(drawSecret(c.level, low), 1);
        EXPECT_EQ(low.draws, 3) << "a draw of 0 is drawn again";
        FixedRandom high({highest});
        // A fraction just below 1 gives floor(level × f) = level - 1, so secrets run from 1 to
        // level - 1. For example, 0.5 at level 11 gives floor(5.5) = 5.
        EXPECT_EQ(drawSecret(c.level, high), c.highest);
        FixedRandom middle({0.5});
        EXPECT_EQ(drawSecret(c.level, middle), c.middle);
    }
}

// At level 1.5 every draw of 0.5 gives floor(0.75) = 0. drawSecret must still settle on 1 within
// 64 draws rather than loop on the zero.
TEST(DrawSecret, ALevelJustAboveOneDrawsItsOnlySecretInBoundedTime)
{
    // Nearly every fraction gives 0 below such a level: the draw must not spin.
    for (double level : {1.000000000001, std::nextafter(1.0, 2.0), 1.5}) {
        SCOPED_TRACE(level);
        FixedRandom random;  // 0.5 for ever
        EXPECT_EQ(drawSecret(level, random), 1);
        EXPECT_LE(random.draws, 64);
    }
}

// guessAccepted takes the guess first and the level second. At level 11, -3 and 10.5 pass while 11
// does not. Any level of 1 or less refuses even -100.
TEST(GuessAccepted, BoundIsExclusiveAndALevelOfOneOrLessAcceptsNothing)
{
    EXPECT_TRUE(guessAccepted(10, 11));
    EXPECT_TRUE(guessAccepted(10.5, 11));
    EXPECT_TRUE(guessAccepted(-3, 11));
    EXPECT_FALSE(guessAccepted(11, 11));
    EXPECT_FALSE(guessAccepted(12, 11));
    for (double level : {1.0, 0.5, 0.0, -4.0}) {
        SCOPED_TRACE(level);
        EXPECT_FALSE(guessAccepted(-100, level));
    }
}

// The count stops at 32767; anything past it throws err::kOverflow, and negative counts simply
// step up by one.
TEST(AddTry, OverflowsPast32767)
{
    EXPECT_EQ(addTry(0), 1);
    EXPECT_EQ(addTry(32766), 32767);
    EXPECT_EQ(addTry(-5), -4);
    try {
        addTry(32767);
        FAIL() << "no overflow";
    } catch (const Failure& f) {
        EXPECT_EQ(f.number(), err::kOverflow);
    }
}

// With the fraction 0.5 at level 11, the fixture's secret is floor(5.5) = 5.
class RulesTest : public ::testing::Test {
protected:
    FixedRandom random{{0.5}};  // secret 5 at level 11
    // Members are initialised in declaration order, so random exists before rules is built from
    // it.
    Rules rules{random};
    Game game;
};

TEST_F(RulesTest, SecretIsDrawnAtTheFirstAcceptedGuessOnly)
{
    // Empty and out-of-range entries are answered before any draw: there is no reseed and the
    // count stays at 0.
    EXPECT_EQ(rules.judge(game, 11, QString()).verdict, Verdict::Empty);
    EXPECT_EQ(rules.judge(game, 11, QStringLiteral("11")).verdict, Verdict::OutOfRange);
    EXPECT_EQ(random.reseeds, 0);
    EXPECT_EQ(game.Tries, 0);

    // The first accepted guess reseeds once, draws 5, counts 1, and 8 > 5 gives TooBig.
    const TryResult first = rules.judge(game, 11, QStringLiteral("8"));
    EXPECT_TRUE(first.gameStarted);
    EXPECT_EQ(first.verdict, Verdict::TooBig);
    EXPECT_EQ(game.Secret, 5);
    EXPECT_EQ(game.Tries, 1);
    EXPECT_EQ(random.reseeds, 1);

    // "abc" reads as 0, which is accepted and below 5, so it is a TooSmall try and not a refusal.
    // The reseed count staying at 1 shows that the secret was not redrawn.
    const TryResult second = rules.judge(game, 11, QStringLiteral("abc"));
    EXPECT_FALSE(second.gameStarted);
    EXPECT_EQ(second.verdict, Verdict::TooSmall);
    EXPECT_EQ(rules.judge(game, 11, QStringLiteral("5")).verdict, Verdict::Found);
    EXPECT_EQ(game.Tries, 3);
    EXPECT_EQ(random.reseeds, 1);
}

TEST_F(RulesTest, OverflowOfTheCountChangesNothing)
{
    // Game is built as {Secret, Tries}. The throw must leave both as they were, so the count is
    // checked before anything else changes.
    game = Game{5, 32767};
    EXPECT_THROW(rules.judge(game, 11, QStringLiteral("3")), Failure);
    EXPECT_EQ(game.Tries, 32767);
    EXPECT_EQ(game.Secret, 5);
}

TEST_F(RulesTest, ALevelOfOneOrLessRefusesEveryGuessInsteadOfDrawingForever)
{
    for (double level : {1.0, 0.0, -10.0}) {
        SCOPED_TRACE(level);
        // Each guess is refused before drawSecret runs, which is why draws stays at 0.
        EXPECT_EQ(rules.judge(game, level, QStringLiteral("-50")).verdict, Verdict::OutOfRange);
    }
    EXPECT_EQ(random.draws, 0);
}

// A judged line starts with one CRLF. A win line is wrapped in CRLFs, and a new-game line starts
// with two.
TEST(HistoryPieces, EachBeginsWithItsOwnLineBreak)
{
    EXPECT_EQ(judgedLine(7, QStringLiteral("is too big.")), QStringLiteral("\r\n7 is too big."));
    EXPECT_EQ(winLine(QStringLiteral("Won in"), 2, QStringLiteral("tries.")),
              QStringLiteral("\r\nWon in 2 tries.\r\n"));
    EXPECT_EQ(newGameLine(QStringLiteral("New game")), QStringLiteral("\r\n\r\nNew game"));
}

TEST(EndGame, ResetsOnlyAGameUnderWay)
{
    Game none;
    // A default-built Game counts as not under way, so endGame returns false and leaves it alone.
    EXPECT_FALSE(endGame(none));
    Game played{42, 3};
    EXPECT_TRUE(endGame(played));
    EXPECT_EQ(played.Secret, 0);
    EXPECT_EQ(played.Tries, 0);
}

}  // namespace
}  // namespace quarlo
