// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Vexa
#pragma once

#include "platform/handlerguard.h"
#include "scores/record.h"

#include <QWidget>

#include <optional>

class QLabel;
class QPushButton;
class QTableWidget;

namespace quarlo {

class ScoreBook;

// The scores window `Scores`: modeless, unloaded (deleted) when closed; Escape
// closes it.
//
// | control | role                                                           |
// |---------|----------------------------------------------------------------|
// | Levels  | one row per level: games won, fewest, mean, best possible      |
// | Label1  | names the level whose last games show below; buddy of Last     |
// | Last    | the last ten games of the level chosen above: date and tries   |
// | Reset   | empties the record after a Yes/No question                     |
// | Close   | closes the window                                              |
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

private:
    // Nothing: the record could not be read, and only what needs no record shows.
    void showRecord(const std::optional<ScoreRecord>& record);
    void showLastGames();
    void fitTables();

    const ScoreBook& m_book;
    ScoreRecord m_record;
    QTableWidget* m_levels = nullptr;
    QLabel* m_label1 = nullptr;
    QTableWidget* m_last = nullptr;
    QPushButton* m_reset = nullptr;
    QPushButton* m_close = nullptr;
    HandlerGuard m_guard{*this};
};

}  // namespace quarlo
