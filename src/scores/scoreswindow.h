// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Vexa
#pragma once

#include "platform/handlerguard.h"
#include "scores/record.h"
#include "scores/scoresfile.h"

#include <QWidget>

#include <optional>

class QLabel;
class QPushButton;
class QTableWidget;

namespace quarlo {

class ScoreBook;
class ScoresChart;

// The scores window `Scores`: modeless, unloaded (deleted) when closed; Escape
// closes it. Numbers and dates are written in the language file's locale.
//
// | control | role                                                              |
// |---------|-------------------------------------------------------------------|
// | Levels  | one row per level: games won, fewest, mean, best possible         |
// | Help    | what the best possible is: keyboard-selectable text               |
// | Newer   | shown only while a newer version's file keeps the scores          |
// | Label1  | names the level whose last games show below; buddy of Last        |
// | Last    | the last ten games of the level chosen above: date and tries      |
// | Label2  | names the level whose best games show below; buddy of Best        |
// | Best    | the best ten games of that level: rank, tries, date               |
// | Chart   | the tries of the last games against the best possible (a picture) |
// | Reset   | empties the record after a Yes/No question whose default is No    |
// | Close   | closes the window                                                 |
//
// The game just won (ScoreBook::lastWin) shows in bold and is the current row of
// both lists while its level is chosen.
class ScoresWindow : public QWidget {
    Q_OBJECT
public:
    // `book` outlives the window; `levelIndex` (0 to 4, else the first) is the row
    // chosen at first.
    ScoresWindow(const ScoreBook& book, int levelIndex, QWidget* parent = nullptr);

    // Takes the texts from the current language file and the record from its file,
    // then fits the window to them. A failure is reported under its number and
    // leaves the window as far as it got.
    void Scores_Load();
    // Shows the record again, as the file now holds it.
    void refresh();
    void Reset_Click();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Nothing: the record could not be read, and only what needs no record shows.
    void showRecord(const std::optional<ScoreRecord>& record, bool newer = false);
    void showLoaded(const LoadedScores& loaded);
    void showLevelGames();
    void fitTables();

    const ScoreBook& m_book;
    ScoreRecord m_record;
    bool m_shown = false;  // a record was read
    QTableWidget* m_levels = nullptr;
    QLabel* m_help = nullptr;
    QLabel* m_newer = nullptr;
    QLabel* m_label1 = nullptr;
    QTableWidget* m_last = nullptr;
    QLabel* m_label2 = nullptr;
    QTableWidget* m_best = nullptr;
    ScoresChart* m_chart = nullptr;
    QPushButton* m_reset = nullptr;
    QPushButton* m_close = nullptr;
    HandlerGuard m_guard{*this};
};

}  // namespace quarlo
