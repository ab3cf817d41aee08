// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Vexa
#include "game/session.h"

#include "platform/modal.h"

#include <QCryptographicHash>

#include <utility>

namespace quarlo {

QByteArray savedGameFingerprint(const SavedGame& saved)
{
    // Fields are joined with LF, with doubles written to 17 significant digits so that distinct
    // doubles give distinct text; the history goes in as UTF-8 and eightBit is left out.
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(QByteArray::number(saved.secret, 'g', 17) + '\n'
                 + QByteArray::number(saved.level, 'g', 17) + '\n'
                 + QByteArray::number(saved.tries) + '\n' + saved.history.toUtf8());
    return hash.result().toHex();
}

Session::Session(RandomSource& random, Texts texts)
    : m_rules(random)
    , m_texts(std::move(texts))
{
}

QString Session::text(const char* key) const
{
    return m_texts(QString::fromLatin1(key));
}

void Session::apply(const SessionChange& change)
{
    // The replacement comes first, so a change that carries both ends with the new history
    // followed by the appended pieces.
    if (change.history)
        m_history = *change.history;
    m_history += change.append;
}

SessionChange Session::tryGuess(const QString& entry)
{
    SessionChange change;
    // A throw from judge comes before anything here is set or applied, so the session stays
    // unchanged.
    const TryResult result = m_rules.judge(m_game, m_settings.Level, entry);
    if (result.gameStarted) {
        change.gameStarted = true;
        change.gameItems = true;
    }
    switch (result.verdict) {
    case Verdict::Empty:
        // Both refusals return before apply, so the history is untouched and the entry is not
        // cleared.
        change.box = SessionBox{text("Msg1"), box::kCritical, text("MsgErreur")};
        return change;
    case Verdict::OutOfRange:
        change.box = SessionBox{text("Msg2"), box::kCritical, text("MsgErreur")};
        return change;
    case Verdict::TooBig:
        change.append = judgedLine(result.value, text("TpGd"));
        break;
    case Verdict::TooSmall:
        change.append = judgedLine(result.value, text("TpPt"));
        break;
    // apply runs before newGame so the win line reaches the history ahead of the new-game line;
    // newGame applies its own piece, so change.append gathers both for the window while m_history
    // gets each piece only once.
    case Verdict::Found: {
        change.box = SessionBox{text("Msg3"), box::kExclamation, text("Bravo")};
        change.append = winLine(text("Gagne"), m_game.Tries, text("Coups"));
        // Tries is read here, before newGame resets the game to zero.
        change.won = WonGame{m_settings.Level, m_game.Tries,
                             m_openedFrom ? savedGameFingerprint(*m_openedFrom) : QByteArray()};
        apply(change);
        const SessionChange ended = newGame();
        change.append += ended.append;
        change.gameItems = ended.gameItems;
        change.clearEntry = true;
        return change;
    }
    }
    change.clearEntry = true;
    apply(change);
    return change;
}

SessionChange Session::newGame()
{
    SessionChange change;
    if (!endGame(m_game))
        return change;
    m_openedFrom.reset();
    if (m_levelBeforeGame) {
        // exchange clears the remembered level as it restores it, so that level comes back only
        // once.
        m_settings.Level = *std::exchange(m_levelBeforeGame, std::nullopt);
        change.levelChanged = true;
    }
    change.gameItems = false;
    change.append = newGameLine(text("NewGame2"));
    apply(change);
    return change;
}

SessionChange Session::chooseLevel(int item)
{
    // item indexes kLevelItems, so it must be 0 to 4; ending the game first may restore an earlier
    // level, which the chosen item then overrides.
    SessionChange change = m_game.Tries != 0 ? newGame() : SessionChange{};
    m_settings.Level = kLevelItems[item].level;
    m_levelBeforeGame.reset();
    change.levelChanged = true;
    return change;
}

SessionChange Session::open(const SavedGame& saved)
{
    // A level that takes guesses drops any remembered level; a first level that takes none
    // remembers the current one, and a second such open keeps the first remembered level.
    if (levelTakesGuesses(saved.level))
        m_levelBeforeGame.reset();
    else if (!m_levelBeforeGame)
        m_levelBeforeGame = m_settings.Level;
    m_settings.Level = saved.level;
    m_eightBit = saved.eightBit;
    m_game.Tries = saved.tries;
    m_game.Secret = saved.secret;
    // Hashing a long history costs more than opening it: only a win needs the print.
    m_openedFrom = saved.tries != 0 ? std::optional<SavedGame>(saved) : std::nullopt;
    SessionChange change;
    change.history = saved.history;
    change.levelChanged = true;
    change.gameItems = true;
    apply(change);
    return change;
}

std::optional<SavedGame> Session::toSave() const
{
    if (m_game.Tries == 0)
        return std::nullopt;
    return SavedGame{m_game.Secret, m_settings.Level, m_game.Tries, m_history, m_eightBit};
}

Settings Session::settingsToKeep() const
{
    Settings kept = m_settings;
    if (m_levelBeforeGame)
        kept.Level = *m_levelBeforeGame;
    return kept;
}

SessionChange Session::languageChanged()
{
    SessionChange change;
    // The whole history is replaced by the introduction, while the game under way is kept.
    change.history = text("Tester");
    apply(change);
    return change;
}

}  // namespace quarlo
