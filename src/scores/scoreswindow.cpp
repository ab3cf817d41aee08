// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Vexa
#include "scores/scoreswindow.h"

#include "info/colours.h"
#include "info/toolwindow.h"
#include "platform/modal.h"
#include "failure/procedures.h"
#include "scores/scorebook.h"
#include "scores/scoretexts.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace quarlo {
namespace {

const QString kNone = QStringLiteral("\u2013");

QString levelName(size_t index)
{
    return QLocale().toString(1) + QStringLiteral(" \u2013 ") + QLocale().toString(kScoreLevels[index]);
}

QTableWidget* newTable(QWidget* parent, const char* name, int rows, int columns)
{
    auto* table = new QTableWidget(rows, columns, parent);
    table->setObjectName(QString::fromLatin1(name));
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setTabKeyNavigation(false);  // Tab moves on to the next control
    table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    table->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    table->verticalHeader()->hide();
    table->setWordWrap(false);
    useDesktopColours(table);
    return table;
}

void setCell(QTableWidget* table, int row, int column, const QString& text)
{
    auto* item = new QTableWidgetItem(text);
    item->setTextAlignment(column == 0 ? Qt::AlignLeft | Qt::AlignVCenter
                                       : Qt::AlignRight | Qt::AlignVCenter);
    table->setItem(row, column, item);
}

void setHeaders(QTableWidget* table, std::initializer_list<const char*> keys)
{
    QStringList headers;
    for (const char* key : keys)
        headers << scoreText(key);
    table->setHorizontalHeaderLabels(headers);
}

// Every column as wide as its widest text, every row shown: no scrolling.
void fitToContents(QTableWidget* table)
{
    table->resizeColumnsToContents();
    table->resizeRowsToContents();
    const int frame = 2 * table->frameWidth();
    int width = frame, height = frame + table->horizontalHeader()->sizeHint().height();
    for (int c = 0; c < table->columnCount(); ++c)
        width += table->columnWidth(c);
    for (int r = 0; r < table->rowCount(); ++r)
        height += table->rowHeight(r);
    table->setFixedSize(width, height);
}

}  // namespace

ScoresWindow::ScoresWindow(const ScoreBook& book, int levelIndex, QWidget* parent)
    : QWidget(parent)
    , m_book(book)
{
    setObjectName(QStringLiteral("Scores"));
    makeToolWindow(this, QSize(1, 1), QStringLiteral("quarlo-scores"));

    m_levels = newTable(this, "Levels", int(kScoreLevels.size()), 5);
    m_label1 = new QLabel(this);
    m_label1->setObjectName(QStringLiteral("Label1"));
    m_label1->setTextFormat(Qt::PlainText);
    m_last = newTable(this, "Last", int(kLastGamesKept), 2);
    m_label1->setBuddy(m_last);
    m_reset = new QPushButton(this);
    m_reset->setObjectName(QStringLiteral("Reset"));
    m_close = new QPushButton(this);
    m_close->setObjectName(QStringLiteral("Close"));
    for (QPushButton* button : {m_reset, m_close}) {
        button->setAutoDefault(true);  // Enter on the focused button presses it
        useDesktopColours(button);
    }
    connect(m_reset, &QPushButton::clicked, this, &ScoresWindow::Reset_Click);
    connect(m_close, &QPushButton::clicked, this, &QWidget::close);
    connect(m_levels, &QTableWidget::currentCellChanged, this, &ScoresWindow::showLastGames);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_reset);
    buttons->addWidget(m_close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_levels);
    layout->addWidget(m_label1);
    layout->addWidget(m_last);
    layout->addLayout(buttons);
    // The window takes the size its texts need, in every language and at any scale.
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    m_levels->setCurrentCell(levelIndex >= 0 && levelIndex < m_levels->rowCount() ? levelIndex : 0, 0);
}

void ScoresWindow::closeEvent(QCloseEvent* event)
{
    if (m_guard.holdDeletion())
        setAttribute(Qt::WA_DeleteOnClose, false);
    QWidget::closeEvent(event);
}

void ScoresWindow::Scores_Load()
{
    m_guard.trap(proc::Scores_Load, [this] {
        setWindowTitle(scoreText("Titre"));
        setHeaders(m_levels, {"Niveau", "Gagnees", "Moins", "Moyenne", "Meilleur"});
        m_levels->horizontalHeaderItem(4)->setToolTip(scoreText("MeilleurAide"));
        m_levels->setAccessibleName(windowTitle());
        setHeaders(m_last, {"Date", "Coups"});
        m_reset->setText(scoreText("Effacer"));
        m_close->setText(scoreText("Fermer"));
        // Laid out first, so that a record that cannot be read leaves a whole window.
        showRecord(std::nullopt);
        showRecord(m_book.load());
    });
}

void ScoresWindow::refresh()
{
    m_guard.trap(proc::Scores_Load, [this] { showRecord(m_book.load()); });
}

void ScoresWindow::showRecord(const std::optional<ScoreRecord>& record)
{
    m_record = record.value_or(ScoreRecord());
    const QLocale locale;
    for (size_t i = 0; i < kScoreLevels.size(); ++i) {
        const LevelRecord& level = m_record.levels[i];
        const int row = int(i);
        const auto mean = level.meanTries();
        const QString none = record ? kNone : QString();
        setCell(m_levels, row, 0, levelName(i));
        setCell(m_levels, row, 1, record ? locale.toString(level.won) : QString());
        setCell(m_levels, row, 2, level.won ? locale.toString(level.fewest) : none);
        setCell(m_levels, row, 3, mean ? locale.toString(*mean, 'f', 1) : none);
        setCell(m_levels, row, 4, locale.toString(bestPossibleTries(kScoreLevels[i])));
    }
    showLastGames();
    fitTables();
}

void ScoresWindow::showLastGames()
{
    const int row = std::max(0, m_levels->currentRow());
    m_label1->setText(scoreText("Derniers", levelName(size_t(row))));
    m_last->setAccessibleName(m_label1->text());
    const QList<PlayedGame>& games = m_record.levels[size_t(row)].last;
    const QLocale locale;
    for (int r = 0; r < m_last->rowCount(); ++r) {
        const bool played = r < games.size();
        setCell(m_last, r, 0, played ? locale.toString(games[r].when.toLocalTime(), QLocale::ShortFormat) : QString());
        setCell(m_last, r, 1, played ? locale.toString(games[r].tries) : QString());
    }
}

void ScoresWindow::fitTables()
{
    // The dates' column is sized for a full date even while none is shown.
    setCell(m_last, 0, 0, QLocale().toString(QDateTime(QDate(2000, 12, 28), QTime(23, 58)), QLocale::ShortFormat));
    fitToContents(m_levels);
    fitToContents(m_last);
    showLastGames();
}

void ScoresWindow::Reset_Click()
{
    m_guard.trap(proc::Reset_Click, [this] {
        if (modal().messageBox(scoreText("EffacerQuestion"), box::kYesNo + box::kExclamation,
                               scoreText("Titre"))
            != box::kAnswerYes)
            return;
        showRecord(m_book.reset());
    });
}

}  // namespace quarlo
