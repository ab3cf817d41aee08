// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Vexa
#pragma once

#include "game/session.h"
#include "scores/record.h"

#include <QDateTime>
#include <QString>

#include <functional>

namespace quarlo {

// The player's record of scores in its file, read afresh for every change, so that
// two running games add to one record instead of overwriting each other's wins.
class ScoreBook {
public:
    using Folder = std::function<QString()>;
    using Clock = std::function<QDateTime()>;

    // `configFolder` gives the configuration folder (ending in a separator) each
    // time it is needed; `clock` the time of a win.
    explicit ScoreBook(Folder configFolder, Clock clock = &QDateTime::currentDateTimeUtc);

    // The record the file holds. A file that cannot be this version's record is set
    // aside, the player is told in a box, and the record starts empty. Failures to
    // read (or to set aside) throw, and the file is left as it is.
    ScoreRecord load() const;

    // Adds a won game to the record and writes it. False when it does not count: a
    // level outside the five, or a saved game whose win is already recorded.
    // Failures throw; the file is then as it was.
    bool recordWin(const WonGame& game) const;

    // Empties every level's record. Saved games already won stay known, so that
    // winning one again after a reset does not count either. Gives the new record.
    ScoreRecord reset() const;

private:
    Folder m_configFolder;
    Clock m_clock;
};

}  // namespace quarlo
