// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Vexa
#include "game/session.h"
#include "scores/record.h"

#include <gtest/gtest.h>

namespace quarlo {
namespace {

QDateTime day(int d)
{
    return QDateTime(QDate(2026, 1, d), QTime(12, 0), Qt::UTC);
}

TEST(ScoreRules, TheHalvingBoundForEachRange)
{
    // The last try must hit: a range of 2^k numbers needs k + 1 tries, not k.
    const struct {
        qint64 highest;
        int tries;
    } cases[] = {
        {0, 0},  {1, 1},  {2, 2},  {3, 2},  {4, 3},   {7, 3},    {8, 4},     {10, 4},
        {100, 7}, {127, 7}, {128, 8}, {1000, 10}, {1023, 10}, {1024, 11}, {10000, 14},
        {100000, 17},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.highest);
        EXPECT_EQ(bestPossibleTries(c.highest), c.tries);
    }
}

TEST(ScoreRules, OnlyTheFiveLevelBoundsHaveARecord)
{
    const struct {
        double bound;
        int index;
    } cases[] = {{11, 0}, {101, 1}, {1001, 2}, {10001, 3}, {100001, 4}, {10, -1},
                 {0, -1}, {5, -1},  {11.5, -1}, {1000001, -1}, {-11, -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bound);
        EXPECT_EQ(scoreLevelIndex(c.bound), c.index);
    }
}

TEST(ScoreRules, CountsFewestAndMeanFollowTheGamesWon)
{
    const struct {
        std::vector<int> tries;
        qint64 won;
        int fewest;
        std::optional<double> mean;
    } cases[] = {
        {{}, 0, 0, std::nullopt},
        {{1}, 1, 1, 1.0},                   // a win at the first guess
        {{5, 3, 4}, 3, 3, 4.0},
        {{3, 3}, 2, 3, 3.0},                // a tie keeps the fewest
        {{7, 2, 9, 2, 5}, 5, 2, 5.0},
        {{32767, 32767}, 2, 32767, 32767.0},  // the largest count there is
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.tries));
        ScoreRecord record;
        for (int tries : c.tries)
            EXPECT_TRUE(counted(record.addWin(2, tries, day(1))));
        const LevelRecord& level = record.levels[2];
        EXPECT_EQ(level.won, c.won);
        EXPECT_EQ(level.fewest, c.fewest);
        EXPECT_EQ(level.meanTries(), c.mean);
        for (size_t other : {0, 1, 3, 4})
            EXPECT_EQ(record.levels[other], LevelRecord()) << "another level changed";
    }
}

TEST(ScoreRules, TheLastTenGamesNewestFirstWhileTheCountsGoOn)
{
    ScoreRecord record;
    for (int game = 1; game <= 12; ++game)
        record.addWin(0, game, day(game));
    const LevelRecord& level = record.levels[0];
    ASSERT_EQ(level.last.size(), 10);
    EXPECT_EQ(level.last.first(), (PlayedGame{day(12), 12}));
    EXPECT_EQ(level.last.last(), (PlayedGame{day(3), 3}));
    EXPECT_EQ(level.won, 12);
    EXPECT_EQ(level.fewest, 1) << "the fewest outlives the list";
    EXPECT_EQ(level.meanTries(), 6.5);
}

TEST(ScoreRules, TheBestTenByTriesAnEarlierGameFirstOnATie)
{
    ScoreRecord record;
    const int tries[] = {5, 3, 5, 9, 8, 7, 6, 5, 4, 9, 9, 2};
    for (int game = 0; game < 12; ++game)
        record.addWin(1, tries[game], day(game + 1));
    QList<PlayedGame> best;
    // The two 9s after the list was full tie its last place: the earlier one keeps it.
    for (int game : {12, 2, 9, 1, 3, 8, 7, 6, 5, 4})
        best << PlayedGame{day(game), tries[game - 1]};
    EXPECT_EQ(record.levels[1].best, best);
    EXPECT_EQ(record.levels[1].best.size(), 10);
}

// A record is told when a win is the first of its level or beats its fewest tries;
// equalling the fewest is no record.
TEST(ScoreRules, ARecordIsTheFirstWinOrFewerTriesThanAnyBefore)
{
    ScoreRecord record;
    const struct {
        int level, tries;
        WinOutcome outcome;
    } games[] = {
        {1, 6, WinOutcome::Record},  {1, 6, WinOutcome::Counted}, {1, 8, WinOutcome::Counted},
        {1, 5, WinOutcome::Record},  {0, 9, WinOutcome::Record},  {1, 5, WinOutcome::Counted},
        {1, 1, WinOutcome::Record},
    };
    for (const auto& g : games) {
        SCOPED_TRACE(::testing::Message() << g.level << " " << g.tries);
        EXPECT_EQ(record.addWin(g.level, g.tries, day(1)), g.outcome);
    }
    // After a reset the next win is a level's first again; a saved game counted
    // before still does not count.
    const QByteArray saved(64, 'e');
    record.addWin(1, 7, day(2), saved);
    record.levels = {};
    EXPECT_EQ(record.addWin(1, 7, day(3), saved), WinOutcome::SavedAgain);
    EXPECT_EQ(record.addWin(1, 40, day(3)), WinOutcome::Record);
}

TEST(ScoreRules, AGameThatCannotCountLeavesTheRecordAsItWas)
{
    ScoreRecord record;
    record.addWin(1, 4, day(1));
    const ScoreRecord before = record;
    for (int level : {-1, 5})
        EXPECT_EQ(record.addWin(level, 4, day(2)), WinOutcome::OtherLevel) << level;
    for (int tries : {0, -3})
        EXPECT_EQ(record.addWin(1, tries, day(2)), WinOutcome::OtherLevel) << tries;
    EXPECT_EQ(record, before);
}

TEST(ScoreRules, ASavedGameCountsTheFirstTimeItIsWonOnly)
{
    const SavedGame saved{7, 11, 2, QStringLiteral("Intro\r\n5 small\r\n9 big")};
    const QByteArray fingerprint = savedGameFingerprint(saved);
    ScoreRecord record;
    EXPECT_TRUE(counted(record.addWin(0, 3, day(1), fingerprint)));
    EXPECT_EQ(record.addWin(0, 3, day(2), fingerprint), WinOutcome::SavedAgain) << "the same saved game again";
    EXPECT_TRUE(counted(record.addWin(0, 3, day(3)))) << "a game started by a guess";
    EXPECT_EQ(record.levels[0].won, 2);

    // The same game saved after one more try is another saved game.
    SavedGame later = saved;
    later.tries = 3;
    later.history += QStringLiteral("\r\n8 big");
    EXPECT_NE(savedGameFingerprint(later), fingerprint);
    EXPECT_TRUE(counted(record.addWin(0, 4, day(4), savedGameFingerprint(later))));
}

TEST(ScoreRules, OnlyTheNewestSavedGamesWonAreRemembered)
{
    ScoreRecord record;
    auto fingerprint = [](int n) { return QByteArray::number(n).rightJustified(64, '0'); };
    for (int n = 0; n <= kWonSavedGamesKept; ++n)
        record.addWin(0, 5, day(1), fingerprint(n));
    EXPECT_EQ(record.wonSavedGames.size(), kWonSavedGamesKept);
    EXPECT_FALSE(record.wonSavedGames.contains(fingerprint(0)));
    EXPECT_EQ(record.addWin(0, 5, day(1), fingerprint(kWonSavedGamesKept)), WinOutcome::SavedAgain);
}

TEST(ScoreRules, ASessionNamesTheSavedGameItsWinCameFrom)
{
    struct Half final : RandomSource {
        void reseed() override {}
        double next() override { return 0.5; }
    } random;
    Session session(random, [](const QString& key) { return key; });
    session.settings().Level = 11;

    session.open({7, 11, 2, QStringLiteral("saved")});
    const SessionChange fromFile = session.tryGuess(QStringLiteral("7"));
    ASSERT_TRUE(fromFile.won);
    EXPECT_EQ(fromFile.won->tries, 3) << "the tries carry on from the file";
    EXPECT_EQ(fromFile.won->level, 11);
    EXPECT_EQ(fromFile.won->savedGame, savedGameFingerprint({7, 11, 2, QStringLiteral("saved")}));

    // The next game is drawn here (the secret is 5): it owes nothing to the file.
    EXPECT_FALSE(session.tryGuess(QStringLiteral("4")).won);
    const SessionChange drawn = session.tryGuess(QStringLiteral("5"));
    ASSERT_TRUE(drawn.won);
    EXPECT_EQ(drawn.won->tries, 2);
    EXPECT_TRUE(drawn.won->savedGame.isEmpty());

    // A file with no game under way starts nothing from it either.
    session.open({0, 11, 0, QStringLiteral("no game")});
    const SessionChange fresh = session.tryGuess(QStringLiteral("5"));
    ASSERT_TRUE(fresh.won);
    EXPECT_TRUE(fresh.won->savedGame.isEmpty());

    // A game from a file given up with New game leaves nothing behind.
    session.open({7, 11, 2, QStringLiteral("saved")});
    session.newGame();
    const SessionChange after = session.tryGuess(QStringLiteral("5"));
    ASSERT_TRUE(after.won);
    EXPECT_TRUE(after.won->savedGame.isEmpty());
}

}  // namespace
}  // namespace quarlo
