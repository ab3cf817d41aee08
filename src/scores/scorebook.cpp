// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Vexa
#include "scores/scorebook.h"

#include "platform/modal.h"
#include "scores/scoretexts.h"

#include <QDir>

namespace quarlo {

ScoreBook::ScoreBook(Folder configFolder, Clock clock)
    : m_configFolder(std::move(configFolder))
    , m_clock(std::move(clock))
{
}

// A file set aside is gone from its place now: the player hears of it this once, once
// the lock is released, so that another game never waits on this one's box.
LoadedScores ScoreBook::loadTold(const LoadedScores& loaded) const
{
    if (!loaded.setAsidePath.isEmpty())
        modal().messageBox(scoreText(loaded.trouble == ScoresTrouble::Foreign ? "Etranger" : "Abime",
                                     QDir::toNativeSeparators(loaded.setAsidePath)),
                           box::kExclamation, scoreText("Titre"));
    return loaded;
}

LoadedScores ScoreBook::load() const
{
    return loadTold(loadScores(m_configFolder()));
}

RecordedWin ScoreBook::recordWin(const WonGame& game) const
{
    // To the second, as the file keeps it: the game just won is found again in it.
    QDateTime when = m_clock().toUTC();
    when = when.addMSecs(-when.time().msec());
    RecordedWin win{WinOutcome::OtherLevel, scoreLevelIndex(game.level), {when, game.tries}};
    if (win.levelIndex < 0)
        return win;
    LoadedScores loaded;
    {
        const ScoresLock lock(m_configFolder());
        loaded = loadScores(m_configFolder());
        if (loaded.trouble == ScoresTrouble::Newer) {
            win.outcome = WinOutcome::NewerFile;
        } else {
            win.outcome = loaded.record.addWin(win.levelIndex, game.tries, win.game.when, game.savedGame);
            if (counted(win.outcome))
                saveScores(loaded.record, m_configFolder());
        }
    }
    loadTold(loaded);
    if (counted(win.outcome))
        m_lastWin = win;
    return win;
}

LoadedScores ScoreBook::reset() const
{
    LoadedScores loaded;
    {
        const ScoresLock lock(m_configFolder());
        loaded = loadScores(m_configFolder());
        if (loaded.trouble != ScoresTrouble::Newer) {
            loaded.record.levels = {};
            saveScores(loaded.record, m_configFolder());
            m_lastWin.reset();
        }
    }
    return loadTold(loaded);
}

}  // namespace quarlo
