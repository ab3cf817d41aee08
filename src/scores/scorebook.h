// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Vexa
#pragma once

#include "game/session.h"
#include "scores/record.h"
#include "scores/scoresfile.h"

#include <QDateTime>
#include <QString>

#include <functional>
#include <optional>

namespace quarlo {

// What a win did to the record.
struct RecordedWin {
    WinOutcome outcome = WinOutcome::OtherLevel;
    int levelIndex = -1;  // -1 for a level outside the five
    PlayedGame game;      // the date given it and its tries
};

// The player's record of scores in its file, read afresh for every change, under a
// lock, so that two running games add to one record instead of overwriting each
// other's wins.
class ScoreBook {
public:
    using Folder = std::function<QString()>;
    using Clock = std::function<QDateTime()>;

    // `configFolder` gives the configuration folder (ending in a separator) each
    // time it is needed; `clock` the time of a win.
    explicit ScoreBook(Folder configFolder, Clock clock = &QDateTime::currentDateTimeUtc);

    // The record the file holds. A damaged or foreign file is set aside, the player is
    // told in a box, and the record starts empty; a newer version's file stays as it
    // is (trouble Newer, an empty record). Failures to read (or to set aside) throw,
    // and the file is left as it is.
    LoadedScores load() const;

    // Adds a won game to the record and writes it. Not counted: a level outside the
    // five, a saved game whose win is already recorded, or a newer version's file,
    // which is never written over. Failures throw; the file is then as it was.
    RecordedWin recordWin(const WonGame& game) const;

    // The last win of this run that counted, while the record still holds it.
    std::optional<RecordedWin> lastWin() const { return m_lastWin; }

    // Empties every level's record. Saved games already won stay known, so that
    // winning one again after a reset does not count either. A newer version's file
    // is left as it is. Gives the record as the file now holds it.
    LoadedScores reset() const;

private:
    LoadedScores loadTold(const LoadedScores& loaded) const;

    Folder m_configFolder;
    Clock m_clock;
    mutable std::optional<RecordedWin> m_lastWin;
};

}  // namespace quarlo
