// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Vexa
#include "scores/scorebook.h"

#include "platform/modal.h"
#include "scores/scoresfile.h"
#include "scores/scoretexts.h"

#include <QDir>

namespace quarlo {
namespace {

const char* messageKey(ScoresTrouble trouble)
{
    switch (trouble) {
    case ScoresTrouble::Foreign: return "Etranger";
    case ScoresTrouble::Newer: return "Recent";
    case ScoresTrouble::Damaged:
    case ScoresTrouble::None: break;
    }
    return "Abime";
}

}  // namespace

ScoreBook::ScoreBook(Folder configFolder, Clock clock)
    : m_configFolder(std::move(configFolder))
    , m_clock(std::move(clock))
{
}

ScoreRecord ScoreBook::load() const
{
    LoadedScores loaded = loadScores(m_configFolder());
    // The file is gone from its place now: the player hears of it this once.
    if (loaded.trouble != ScoresTrouble::None)
        modal().messageBox(scoreText(messageKey(loaded.trouble),
                                     QDir::toNativeSeparators(loaded.setAsidePath)),
                           box::kExclamation, scoreText("Titre"));
    return loaded.record;
}

bool ScoreBook::recordWin(const WonGame& game) const
{
    const int level = scoreLevelIndex(game.level);
    if (level < 0)
        return false;
    ScoreRecord record = load();
    if (!record.addWin(level, game.tries, m_clock(), game.savedGame))
        return false;
    saveScores(record, m_configFolder());
    return true;
}

ScoreRecord ScoreBook::reset() const
{
    ScoreRecord record = load();
    record.levels = {};
    saveScores(record, m_configFolder());
    return record;
}

}  // namespace quarlo
