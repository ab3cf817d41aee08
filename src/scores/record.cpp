// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Vexa
#include "scores/record.h"

#include <algorithm>

namespace quarlo {

int scoreLevelIndex(double levelBound)
{
    for (size_t i = 0; i < kScoreLevels.size(); ++i) {
        if (levelBound == double(kScoreLevels[i] + 1))
            return int(i);
    }
    return -1;
}

int bestPossibleTries(qint64 highest)
{
    // The loop counts how many halvings take `highest` to zero. For 10 the values are 10, 5, 2 and
    // 1, which gives 4. For 100 the values are 100, 50, 25, 12, 6, 3 and 1, which gives 7,
    // matching ceil(log2(101)).
    int tries = 0;
    // Each try either hits or leaves at most half of what remains beside it.
    for (qint64 left = highest; left > 0; left /= 2)
        ++tries;
    return tries;
}

std::optional<double> LevelRecord::meanTries() const
{
    if (won == 0)
        return std::nullopt;
    return double(totalTries) / double(won);
}

WinOutcome ScoreRecord::addWin(int levelIndex, int tries, const QDateTime& when,
                               const QByteArray& savedGame)
{
    // Every rejection comes before any change, so a game that does not count leaves the record as
    // it was.
    if (levelIndex < 0 || levelIndex >= int(levels.size()) || tries < 1)
        return WinOutcome::OtherLevel;
    if (!savedGame.isEmpty()) {
        if (wonSavedGames.contains(savedGame))
            return WinOutcome::SavedAgain;
        // From here on nothing can reject the game, so remembering the fingerprint before the
        // level changes cannot leave it half-counted.
        wonSavedGames.append(savedGame);
        if (wonSavedGames.size() > kWonSavedGamesKept)
            wonSavedGames.removeFirst();
    }
    LevelRecord& level = levels[size_t(levelIndex)];
    // `record` is decided before `fewest` is lowered below; after that it would compare the game
    // with itself.
    const bool record = level.won == 0 || tries < level.fewest;
    const PlayedGame game{when.toUTC(), tries};
    ++level.won;
    level.totalTries += tries;
    level.fewest = level.fewest == 0 ? tries : std::min(level.fewest, tries);
    level.last.prepend(game);
    if (level.last.size() > kLastGamesKept)
        level.last.removeLast();
    // After every game with as many tries or fewer: an earlier game keeps its place.
    const auto place = std::find_if(level.best.begin(), level.best.end(),
                                    [tries](const PlayedGame& kept) { return kept.tries > tries; });
    // Example: best tries 3, 5, 5, 7 and a new 5. The first kept game above 5 is at index 3, so
    // the new game goes after both earlier 5s.
    level.best.insert(place - level.best.begin(), game);
    if (level.best.size() > kBestGamesKept)
        level.best.removeLast();
    return record ? WinOutcome::Record : WinOutcome::Counted;
}

}  // namespace quarlo
