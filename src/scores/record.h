// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Vexa
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>

#include <array>
#include <optional>

namespace quarlo {

// The five levels the record keeps, by the highest secret of each (1 to 10, ...).
inline constexpr std::array<qint64, 5> kScoreLevels{10, 100, 1000, 10000, 100000};
inline constexpr qsizetype kLastGamesKept = 10;
inline constexpr qsizetype kBestGamesKept = 10;
// Saved games already won are remembered up to this many, the oldest forgotten first.
inline constexpr qsizetype kWonSavedGamesKept = 1000;

// Which of the five levels the level bound (the exclusive upper bound of the
// secret: 11, 101, ...) is, or -1 for any other bound.
int scoreLevelIndex(double levelBound);

// The tries that halving the range always suffices for when the secret lies in
// 1 .. highest: the last try must hit, so ceil(log2(highest + 1)); 1 for a range of
// one number, 0 below that.
int bestPossibleTries(qint64 highest);

struct PlayedGame {
    QDateTime when;  // UTC
    int tries = 0;
    bool operator==(const PlayedGame&) const = default;
};

// One level's record.
struct LevelRecord {
    qint64 won = 0;
    int fewest = 0;         // 0 while none is won
    qint64 totalTries = 0;  // for the mean
    QList<PlayedGame> last;  // newest first, at most kLastGamesKept
    // Fewest tries first; of games with as many tries, the earlier ranks first, so that
    // a later game must beat a place to take it. At most kBestGamesKept.
    QList<PlayedGame> best;

    // The mean of the tries of every game won; nothing while none is.
    std::optional<double> meanTries() const;
    bool operator==(const LevelRecord&) const = default;
};

// What a win did to the record.
enum class WinOutcome {
    OtherLevel,   // not one of the five levels (or no try): not counted
    SavedAgain,   // a saved game whose win has counted before: not counted
    NewerFile,    // the scores file is a newer version's, which this one leaves alone
    Counted,
    Record,       // the first win of its level, or fewer tries than any before
};

inline bool counted(WinOutcome outcome)
{
    return outcome == WinOutcome::Counted || outcome == WinOutcome::Record;
}

// Every level's record, and which saved games have already counted.
struct ScoreRecord {
    std::array<LevelRecord, kScoreLevels.size()> levels;
    // Fingerprints of saved games whose win has been recorded, oldest first.
    QList<QByteArray> wonSavedGames;

    // Adds a game won at `levelIndex` (0 to 4) in `tries` (1 or more). A game opened
    // from a saved game (its fingerprint `savedGame`, empty for a game started by a
    // guess) counts only the first time it is won. When the game does not count, the
    // record is unchanged.
    WinOutcome addWin(int levelIndex, int tries, const QDateTime& when,
                      const QByteArray& savedGame = {});
    bool operator==(const ScoreRecord&) const = default;
};

}  // namespace quarlo
