// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Vexa
#include "scores/scoreswindow.h"

#include "widgets/colours.h"
#include "widgets/toolwindow.h"
#include "platform/modal.h"
#include "failure/procedures.h"
#include "scores/scorebook.h"
#include "scores/scoreschart.h"
#include "scores/scorestable.h"
#include "scores/scoretexts.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace quarlo {
namespace {

// Converts the stored moment to local time before formatting, so the Last and Best lists show the
// player's clock time in the short date-and-time form of the language file's locale.
QString dateText(const QLocale& locale, const PlayedGame& game)
{
    return locale.toString(game.when.toLocalTime(), QLocale::ShortFormat);
}

}  // namespace

// No text is set here; Scores_Load fills in the titles, headers, help and record later, so a
// window that is built but never loaded shows empty cells.
ScoresWindow::ScoresWindow(const ScoreBook& book, int levelIndex, QWidget* parent)
    : QWidget(parent)
    , m_book(book)
{
    setObjectName(QStringLiteral("Scores"));
    makeToolWindow(this, QSize(1, 1), QStringLiteral("quarlo-scores"));

    // Five columns, filled by showRecord in this order: level name, games won, fewest tries, mean
    // tries, best possible.
    m_levels = newTable(this, "Levels", int(kScoreLevels.size()), 5);
    m_help = newLabel(this, "Help");
    // Reachable with Tab and read by screen readers, not only a header's tooltip.
    m_help->setTextInteractionFlags(Qt::TextSelectableByKeyboard | Qt::TextSelectableByMouse);
    m_help->setFocusPolicy(Qt::StrongFocus);
    m_newer = newLabel(this, "Newer");
    m_newer->hide();
    m_label1 = newLabel(this, "Label1");
    m_last = newTable(this, "Last", int(kLastGamesKept), 2);
    // As buddy, the label's mnemonic moves the focus to the Last table.
    m_label1->setBuddy(m_last);
    m_label2 = newLabel(this, "Label2");
    m_best = newTable(this, "Best", int(kBestGamesKept), 3);
    m_label2->setBuddy(m_best);
    m_chart = new ScoresChart(this);
    m_reset = new QPushButton(this);
    m_reset->setObjectName(QStringLiteral("Reset"));
    m_close = new QPushButton(this);
    m_close->setObjectName(QStringLiteral("Close"));
    for (QPushButton* button : {m_reset, m_close}) {
        button->setAutoDefault(true);  // Enter on the focused button presses it
        useDesktopColours(button);
    }
    // Lets eventFilter see each table's FocusIn, so the current cell is announced when a table
    // gains the focus.
    for (QTableWidget* table : {m_levels, m_last, m_best})
        table->installEventFilter(this);
    connect(m_reset, &QPushButton::clicked, this, &ScoresWindow::Reset_Click);
    connect(m_close, &QPushButton::clicked, this, &QWidget::close);
    // Choosing another level row refills Label1, Label2, both lists and the chart for that level;
    // showLevelGames ignores the row and column the signal passes and reads currentRow itself.
    connect(m_levels, &QTableWidget::currentCellChanged, this, &ScoresWindow::showLevelGames);

    // The lists and the chart side by side, their bottoms in line, each label right
    // above its list however many lines it wraps to.
    auto* last = new QVBoxLayout;
    last->addStretch();
    last->addWidget(m_label1);
    last->addWidget(m_last);
    auto* best = new QVBoxLayout;
    best->addStretch();
    best->addWidget(m_label2);
    best->addWidget(m_best);
    auto* games = new QHBoxLayout;
    games->addLayout(last);
    games->addLayout(best);
    games->addWidget(m_chart, 0, Qt::AlignBottom);
    games->addStretch();
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_reset);
    buttons->addWidget(m_close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_levels);
    layout->addWidget(m_help);
    layout->addWidget(m_newer);
    layout->addLayout(games);
    layout->addLayout(buttons);
    // The window takes the size its texts need, in every language and at any scale.
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    // With SetFixedSize the layout sets the window's size to its size hint whenever that hint
    // changes, so the widths fitTables gives to the tables and labels resize the window too.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // The chain runs Levels, Help, Last, Best, Reset, Close; the chart is not part of it.
    setTabOrder(m_levels, m_help);
    setTabOrder(m_help, m_last);
    setTabOrder(m_last, m_best);
    setTabOrder(m_best, m_reset);
    setTabOrder(m_reset, m_close);

    // An index outside 0 to rowCount−1 (say 7 or −1) falls back to row 0. Changing the current
    // cell emits currentCellChanged, so showLevelGames already runs here, with the default record.
    m_levels->setCurrentCell(levelIndex >= 0 && levelIndex < m_levels->rowCount() ? levelIndex : 0, 0);
}

void ScoresWindow::closeEvent(QCloseEvent* event)
{
    // While m_guard holds deletion, the close still hides the window, but WA_DeleteOnClose is
    // cleared first so the window is not deleted.
    if (m_guard.holdDeletion())
        setAttribute(Qt::WA_DeleteOnClose, false);
    QWidget::closeEvent(event);
}

bool ScoresWindow::eventFilter(QObject* watched, QEvent* event)
{
    // After Qt has told of the table itself, which it does once this event is handled.
    if (event->type() == QEvent::FocusIn)
        QMetaObject::invokeMethod(
            this, [table = QPointer(static_cast<QTableWidget*>(watched))] {
                // The QPointer becomes null if the table is deleted before the queued call runs,
                // and hasFocus skips the call when the focus has already moved on.
                if (table && table->hasFocus())
                    announceCurrentCell(table);
            },
            Qt::QueuedConnection);
    // The event is only observed, never consumed: the table still gets its FocusIn.
    return QWidget::eventFilter(watched, event);
}

void ScoresWindow::Scores_Load()
{
    // Every step runs inside m_guard.trap under the Scores_Load procedure number, so a failure
    // stops the later steps and leaves the earlier ones in place.
    m_guard.trap(proc::Scores_Load, [this] {
        setWindowTitle(scoreText("Titre"));
        setHeaders(m_levels, {"Niveau", "Gagnees", "Moins", "Moyenne", "Meilleur"});
        // Column 4 is Best possible; its header item exists because setHeaders has just created
        // it.
        m_levels->horizontalHeaderItem(4)->setToolTip(scoreText("MeilleurAide"));
        // Set after setWindowTitle, so it takes the title in the new language.
        m_levels->setAccessibleName(windowTitle());
        m_levels->setAccessibleDescription(scoreText("MeilleurAide"));
        m_help->setText(scoreText("MeilleurAide"));
        m_newer->setText(scoreText("Recent"));
        setHeaders(m_last, {"Date", "Coups"});
        setHeaders(m_best, {"Rang", "Coups", "Date"});
        m_reset->setText(scoreText("Effacer"));
        m_close->setText(scoreText("Fermer"));
        // Laid out first, so that a record that cannot be read leaves a whole window.
        showRecord(std::nullopt);
        // Replaces the blank rows that showRecord(nullopt) drew with the record as the file holds
        // it.
        showLoaded(m_book.load());
    });
}

void ScoresWindow::refresh()
{
    m_guard.trap(proc::Scores_Load, [this] {
        // Texts and headers stay as Scores_Load left them; only the record is read and shown
        // again.
        showLoaded(m_book.load());
    });
}

void ScoresWindow::showLoaded(const LoadedScores& loaded)
{
    // Only the Newer trouble matters here; any other trouble reaches this window only through
    // whether loaded.record holds a value.
    showRecord(loaded.record, loaded.trouble == ScoresTrouble::Newer);
}

void ScoresWindow::showRecord(const std::optional<ScoreRecord>& record, bool newer)
{
    // Without a record, a default ScoreRecord stands in, so showLevelGames can still index
    // m_record.levels by row.
    m_record = record.value_or(ScoreRecord());
    // A newer version's record is not ours to show nor to reset.
    m_shown = record && !newer;
    m_newer->setVisible(newer);
    m_reset->setEnabled(!newer);
    const QLocale locale = scoreLocale();
    // With a record shown, an empty figure reads "none"; without one, such cells stay blank. For
    // example, a shown level with won 0 gives "0", "none", "none".
    const QString none = m_shown ? scoreText("Aucun") : QString();
    for (size_t i = 0; i < kScoreLevels.size(); ++i) {
        const LevelRecord& level = m_record.levels[i];
        const int row = int(i);
        const auto mean = level.meanTries();
        setCell(m_levels, row, 0, scoreLevelName(row));
        setCell(m_levels, row, 1, m_shown ? locale.toString(level.won) : QString());
        setCell(m_levels, row, 2, level.won ? locale.toString(level.fewest) : none);
        setCell(m_levels, row, 3, mean ? locale.toString(*mean, 'f', 1) : none);
        // Needs no record, so this column is filled even when nothing could be read.
        setCell(m_levels, row, 4, locale.toString(bestPossibleTries(kScoreLevels[i])));
    }
    // Runs after every change of record, because the widths of the figures change with it.
    fitTables();
}

void ScoresWindow::showLevelGames()
{
    // currentRow is −1 when no row is current; it then counts as row 0.
    const int row = std::max(0, m_levels->currentRow());
    const QString level = scoreLevelName(row);
    m_label1->setText(scoreText("Derniers", level));
    m_last->setAccessibleName(m_label1->text());
    m_label2->setText(scoreText("Meilleurs", level));
    m_best->setAccessibleName(m_label2->text());
    const LevelRecord& record = m_record.levels[size_t(row)];
    const std::optional<RecordedWin> won = m_book.lastWin();
    // A game is marked only if it was won at this same level and equals the win that lastWin
    // reports.
    auto justWon = [&](const PlayedGame& game) { return won && won->levelIndex == row && won->game == game; };
    const QLocale locale = scoreLocale();
    // No row stands out but the game just won.
    for (QTableWidget* table : {m_last, m_best}) {
        // Clears what the previous level left, so only a game just won becomes the current row
        // below.
        table->setCurrentCell(-1, -1);
        table->clearSelection();
    }
    // Walks every row, not just the games played, so the rows past the record's games are emptied
    // of the previous level's text.
    for (int r = 0; r < m_last->rowCount(); ++r) {
        const bool played = r < record.last.size();
        const bool bold = played && justWon(record.last[r]);
        setCell(m_last, r, 0, played ? dateText(locale, record.last[r]) : QString(), bold);
        setCell(m_last, r, 1, played ? locale.toString(record.last[r].tries) : QString(), bold);
        if (bold)
            m_last->setCurrentCell(r, 0);
    }
    for (int r = 0; r < m_best->rowCount(); ++r) {
        const bool played = r < record.best.size();
        const bool bold = played && justWon(record.best[r]);
        setCell(m_best, r, 0, played ? locale.toString(r + 1) : QString(), bold);
        setCell(m_best, r, 1, played ? locale.toString(record.best[r].tries) : QString(), bold);
        setCell(m_best, r, 2, played ? dateText(locale, record.best[r]) : QString(), bold);
        if (bold)
            m_best->setCurrentCell(r, 0);
    }
    QList<int> tries;
    QStringList spoken;
    // The chart and the spoken list take the games in the reverse of the Last table's order.
    for (auto game = record.last.crbegin(); game != record.last.crend(); ++game) {
        tries << game->tries;
        spoken << locale.toString(game->tries);
    }
    const int bestPossible = bestPossibleTries(kScoreLevels[size_t(row)]);
    m_chart->setGames(tries, bestPossible);
    m_chart->setAccessibleName(scoreText("Graphique", level,
                                         spoken.isEmpty() ? scoreText("Aucun") : spoken.join(QStringLiteral(", "))));
}

void ScoresWindow::fitTables()
{
    // The dates' columns are sized for a full date even while none is shown.
    const QString longest = scoreLocale().toString(QDateTime(QDate(2000, 12, 28), QTime(23, 58)),
                                                   QLocale::ShortFormat);
    // Bold sample texts are written into row 0 only to size the columns. showLevelGames, which
    // runs after fitToContents, overwrites them, so the widths outlast the samples.
    setCell(m_last, 0, 0, longest, true);
    setCell(m_best, 0, 2, longest, true);
    // The rank column is sized for its largest rank, kBestGamesKept.
    setCell(m_best, 0, 0, scoreLocale().toString(kBestGamesKept), true);
    fitToContents(m_levels);
    fitToContents(m_last);
    fitToContents(m_best);
    showLevelGames();
    // The chart takes its own width but the Best table's height, so their bottoms line up.
    m_chart->setFixedSize(m_chart->sizeHint().width(), m_best->height());
    // The labels wrap within their tables' width; the help within the window's.
    fitLabel(m_label1, m_last->width());
    fitLabel(m_label2, m_best->width());
    // The width of the lower row: two tables, the chart and one spacing between each pair. For
    // example, 200 + 150 + 100 + 2 × 6 = 462; wide is then 462 or the Levels table's width,
    // whichever is larger.
    const int lower = m_last->width() + m_best->width() + m_chart->width() + 2 * layout()->spacing();
    const int wide = std::max(m_levels->width(), lower);
    fitLabel(m_help, wide);
    fitLabel(m_newer, wide);
}

void ScoresWindow::Reset_Click()
{
    // Any answer but Yes (No, or closing the box) returns without touching the file; after Yes,
    // the emptied record that reset answers is shown.
    m_guard.trap(proc::Reset_Click, [this] {
        // Destructive: Enter on the question keeps everything.
        if (modal().messageBox(scoreText("EffacerQuestion"),
                               box::kYesNo + box::kExclamation + box::kDefaultButton2,
                               scoreText("Titre"))
            != box::kAnswerYes)
            return;
        showLoaded(m_book.reset());
    });
}

}  // namespace quarlo
