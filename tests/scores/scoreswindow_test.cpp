// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Vexa
#include "failure/procedures.h"
#include "lang/langtext.h"
#include "platform/modal.h"
#include "scores/scorebook.h"
#include "scores/scoresfile.h"
#include "scores/scoreschart.h"
#include "scores/scoreswindow.h"
#include "support/configfolder.h"
#include "support/fixtures.h"
#include "support/scriptedmodal.h"
#include "util/files.h"

#include <QAccessible>
#include <QAccessibleTableCellInterface>
#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollBar>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace quarlo {
namespace {

// A fixed UTC instant: the fixture's wins and the book's clock use it, and the tests format it in
// local time, so the expected dates hold in any time zone.
const QDateTime kDay(QDate(2026, 12, 13), QTime(14, 2), Qt::UTC);

// Builds a level's label the way the window writes it: the lower bound 1, a dash, then the level's
// upper bound from kScoreLevels, both in the default locale; under en_US, index 1 gives "1 – 100".
QString levelName(int index)
{
    return QLocale().toString(1) + QStringLiteral(" \u2013 ") + QLocale().toString(kScoreLevels[size_t(index)]);
}

class ScoresWindowTest : public ::testing::Test {
protected:
    // Saves the record before any window reads it. The config member is built first, so saveScores
    // writes into the temporary folder. Level 1 gets three wins (6, 4, 5 tries) on kDay, giving 3
    // games, fewest 4 and mean (6+4+5)/3 = 5.0. Level 3 gets one win of 14 tries the day before.
    ScoresWindowTest()
    {
        ScoreRecord record;
        for (int tries : {6, 4, 5})
            record.addWin(1, tries, kDay);
        record.addWin(3, 14, kDay.addDays(-1));
        saveScores(record, SpecialFolder(kConfigFolder));
    }
    // window is a QPointer, so it reads null once the window is gone and the delete is then
    // skipped; a test that deletes the window itself leaves nothing to free twice.
    ~ScoresWindowTest() override { delete window; }

    // Scores_Load runs before show, so the tables are filled when the test looks; with -1 the
    // tests expect the first row to be current.
    ScoresWindow* open(int levelIndex)
    {
        window = new ScoresWindow(book, levelIndex);
        window->Scores_Load();
        window->show();
        return window;
    }
    // The table is found by object name; the helpers below dereference the result, so a wrong name
    // crashes rather than failing an expectation.
    QTableWidget* table(const char* name) { return window->findChild<QTableWidget*>(QString::fromLatin1(name)); }
    // Each column must hold an item even in rows with no game; those items carry empty text, as
    // the blank rows in the expectations show.
    QStringList row(const char* name, int r)
    {
        QStringList cells;
        for (int c = 0; c < table(name)->columnCount(); ++c)
            cells << table(name)->item(r, c)->text();
        return cells;
    }
    QStringList headers(const char* name)
    {
        QStringList texts;
        for (int c = 0; c < table(name)->columnCount(); ++c)
            texts << table(name)->horizontalHeaderItem(c)->text();
        return texts;
    }
    QPushButton* button(const char* name) { return window->findChild<QPushButton*>(QString::fromLatin1(name)); }

    test::ConfigFolder config;
    test::ProgramFolder program;
    test::ScriptedModal modal;
    // The folder and the clock are lambdas called on each use; the clock always answers kDay, so
    // any win recorded through this book is dated kDay.
    ScoreBook book{[] { return SpecialFolder(kConfigFolder); }, [] { return kDay; }};
    QPointer<ScoresWindow> window;
};

TEST_F(ScoresWindowTest, EachLevelSideBySideWithTheBestPossible)
{
    // en_US gives comma thousands and a point for decimals, which the expected texts rely on; the
    // system locale is set back at the end.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    open(1);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Scores"));
    EXPECT_EQ(headers("Levels"), QStringList({"Level", "Games won", "Fewest tries", "Mean tries", "Best possible"}));
    // An empty statistic is shown as a word rather than a dash.
    const QString dash = QStringLiteral("none");  // a word, which screen readers read
    EXPECT_EQ(row("Levels", 0), QStringList({"1 \u2013 10", "0", dash, dash, "4"}));
    EXPECT_EQ(row("Levels", 1), QStringList({"1 \u2013 100", "3", "4", "5.0", "7"}));
    EXPECT_EQ(row("Levels", 2), QStringList({"1 \u2013 1,000", "0", dash, dash, "10"}));
    EXPECT_EQ(row("Levels", 3), QStringList({"1 \u2013 10,000", "1", "14", "14.0", "14"}));
    EXPECT_EQ(row("Levels", 4), QStringList({"1 \u2013 100,000", "0", dash, dash, "17"}));

    // The level chosen at first shows its last games, newest first.
    EXPECT_EQ(headers("Last"), QStringList({"Date", "Tries"}));
    // The current row follows the levelIndex passed to open.
    EXPECT_EQ(table("Levels")->currentRow(), 1);
    const QString date = QLocale().toString(kDay.toLocalTime(), QLocale::ShortFormat);
    // The three level-1 wins share one timestamp, so the order they were added decides: the last
    // added (5 tries) is row 0 and the first (6) is row 2; row 3 is beyond them and blank.
    EXPECT_EQ(row("Last", 0), QStringList({date, "5"}));
    EXPECT_EQ(row("Last", 2), QStringList({date, "6"}));
    EXPECT_EQ(row("Last", 3), QStringList({"", ""}));
    // The label above the last games names the chosen level.
    EXPECT_TRUE(window->findChild<QLabel*>(QStringLiteral("Label1"))->text().endsWith(QStringLiteral("1 \u2013 100")));
    QLocale::setDefault(QLocale::system());
}

TEST_F(ScoresWindowTest, TheKeyboardChoosesALevelAndEscapeCloses)
{
    open(-1);
    table("Levels")->setFocus();
    EXPECT_EQ(table("Levels")->currentRow(), 0);
    // Level 1–10 has no wins, so even the first row of the last games is blank.
    EXPECT_EQ(table("Last")->item(0, 1)->text(), QString()) << "nothing won at 1 to 10";
    // Three Down keys move from row 0 to row 3, level 1–10,000, whose one game took 14 tries.
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(table("Levels"), Qt::Key_Down);
    EXPECT_EQ(table("Levels")->currentRow(), 3);
    EXPECT_EQ(table("Last")->item(0, 1)->text(), QStringLiteral("14"));
    QTest::keyClick(table("Levels"), Qt::Key_Escape);
    // Passes whether Escape hid the window or deleted it, since the QPointer is then null.
    EXPECT_FALSE(window && window->isVisible());
}

TEST_F(ScoresWindowTest, ResetEmptiesTheRecordOnlyAfterYes)
{
    const QString file = scoresFilePath(SpecialFolder(kConfigFolder));
    // The file's bytes before the No answer, to prove that No writes nothing.
    const QByteArray before = test::readFile(file);
    open(1);
    modal.answer(box::kAnswerNo);
    QTest::mouseClick(button("Reset"), Qt::LeftButton);
    ASSERT_EQ(modal.boxes.size(), 1);
    // A yes/no warning whose second button, No, is the default.
    EXPECT_EQ(modal.boxes[0].style, box::kYesNo + box::kExclamation + box::kDefaultButton2);
    EXPECT_EQ(test::readFile(file), before);
    EXPECT_EQ(table("Levels")->item(1, 1)->text(), QStringLiteral("3"));

    modal.answer(box::kAnswerYes);
    QTest::mouseClick(button("Reset"), Qt::LeftButton);
    // After Yes the saved record equals an empty ScoreRecord, and the tables show it without the
    // window being reopened.
    EXPECT_EQ(loadScores(SpecialFolder(kConfigFolder)).record, ScoreRecord());
    EXPECT_EQ(table("Levels")->item(1, 1)->text(), QStringLiteral("0"));
    EXPECT_EQ(table("Last")->item(0, 1)->text(), QString());
}

TEST_F(ScoresWindowTest, ARecordThatCannotBeReadIsReportedInAWholeWindow)
{
    const QString file = scoresFilePath(SpecialFolder(kConfigFolder));
    // With write-only permission the file cannot be read; OrdinaryUserFiles makes this hold even
    // when the tests run as root. Read permission comes back at 148.
    QFile::setPermissions(file, QFile::WriteOwner);
    modal.answer(box::kAnswerNo);  // the report: not sent
    {
        test::OrdinaryUserFiles ordinaryUser;
        open(1);
    }
    QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
    ASSERT_EQ(modal.boxes.size(), 1);
    // The report names the procedure that failed by its number.
    EXPECT_TRUE(modal.boxes[0].prompt.contains(QStringLiteral("ID : %1\r\n").arg(proc::Scores_Load)));
    // The counts stay blank, but the best possible does not depend on the record and still shows.
    EXPECT_EQ(row("Levels", 1), QStringList({levelName(1), "", "", "", "7"})) << "no counts made up";
    EXPECT_EQ(headers("Last"), QStringList({"Date", "Tries"}));
    // A maximum of 0 means the columns fit without horizontal scrolling.
    EXPECT_EQ(table("Levels")->horizontalScrollBar()->maximum(), 0);
    EXPECT_EQ(button("Close")->text(), QStringLiteral("&Close"));
}

TEST_F(ScoresWindowTest, ScreenReadersFindEachCellsColumnHeader)
{
    open(1);
    QAccessibleInterface* levels = QAccessible::queryAccessibleInterface(table("Levels"));
    ASSERT_TRUE(levels && levels->tableInterface());
    // Row 1 is level 1–100 and column 2 is Fewest tries, which holds 4.
    QAccessibleInterface* cell = levels->tableInterface()->cellAt(1, 2);
    ASSERT_TRUE(cell && cell->tableCellInterface());
    // Qt hands over header cells it does not keep; handed to its registry, they go.
    const auto header = cell->tableCellInterface()->columnHeaderCells();
    // The guard runs on every way out of the test, including ASSERT_EQ's early return just below.
    const auto release = qScopeGuard([&] {
        for (QAccessibleInterface* one : header)
            QAccessible::deleteAccessibleInterface(QAccessible::registerAccessibleInterface(one));
    });
    ASSERT_EQ(header.size(), 1);
    EXPECT_EQ(header[0]->text(QAccessible::Name), QStringLiteral("Fewest tries"));
    // A row is read cell by cell: each names its column, but the level that names the row.
    EXPECT_EQ(cell->text(QAccessible::Name), QStringLiteral("Fewest tries 4"));
    // The level column names the row, so it is read without a header name.
    EXPECT_EQ(levels->tableInterface()->cellAt(1, 0)->text(QAccessible::Name), levelName(1));
}

// Opened after a win, the window shows that game in bold, as the current row of both
// lists: in the last ten by date, in the best ten by rank.
TEST_F(ScoresWindowTest, TheBestTenBesideTheLastTenAndTheGameJustWonStandsOut)
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    const auto restore = qScopeGuard([] { QLocale::setDefault(QLocale::system()); });
    const QDateTime later = kDay.addDays(1).addMSecs(250);  // the file keeps whole seconds
    // A second book that shares the fixture's folder but whose clock answers `later`, so the win
    // is saved into the same record one day after the others.
    ScoreBook winning([] { return SpecialFolder(kConfigFolder); }, [&] { return later; });
    // The win must be counted before the window opens; the tables then show it with 5 tries at
    // level 1–100.
    ASSERT_EQ(winning.recordWin({101, 5, {}}).outcome, WinOutcome::Counted);
    // Assigned to the fixture's window, so the fixture's destructor frees it.
    window = new ScoresWindow(winning, 1);
    window->Scores_Load();
    window->show();

    EXPECT_EQ(headers("Best"), QStringList({"Rank", "Tries", "Date"}));
    const QString day = QLocale().toString(kDay.toLocalTime(), QLocale::ShortFormat);
    const QString next = QLocale().toString(kDay.addDays(1).toLocalTime(), QLocale::ShortFormat);
    // 4, then the two 5s, the earlier first; then 6.
    EXPECT_EQ(row("Best", 0), QStringList({"1", "4", day}));
    EXPECT_EQ(row("Best", 1), QStringList({"2", "5", day}));
    EXPECT_EQ(row("Best", 2), QStringList({"3", "5", next}));
    EXPECT_EQ(row("Best", 3), QStringList({"4", "6", day}));
    // Only four wins exist at this level, so the fifth row of the best ten is blank.
    EXPECT_EQ(row("Best", 4), QStringList({"", "", ""}));
    EXPECT_EQ(row("Last", 0), QStringList({next, "5"}));

    // The game just won sits at rank 3 (row 2) of the best ten and first (row 0) of the last ten.
    for (const auto& [name, justWon] : {std::pair{"Best", 2}, std::pair{"Last", 0}}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(table(name)->currentRow(), justWon);
        for (int r = 0; r < 4; ++r)
            EXPECT_EQ(table(name)->item(r, 1)->font().bold(), r == justWon) << r;
    }
    // Another level shows nothing in bold.
    table("Levels")->setCurrentCell(3, 0);
    EXPECT_FALSE(table("Last")->item(0, 1)->font().bold());
}

// An English game on a German desktop writes 1,000; a French one 28/12/2026.
TEST_F(ScoresWindowTest, NumbersAndDatesAreWrittenAsTheGamesLanguageWritesThem)
{
    // The desktop default is German, but each case's language file sets its own Locale. The "en"
    // case expecting 1,000 rather than German's 1.000 shows that the game's locale wins.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const auto restore = qScopeGuard([] { QLocale::setDefault(QLocale::system()); });
    const struct {
        const char* locale;
        QString thousand, mean, date;
    } cases[] = {
        {"en", QStringLiteral("1 \u2013 1,000"), QStringLiteral("5.0"), QStringLiteral("12/13/26")},
        {"fr", QStringLiteral("1 \u2013 1\u202f000"), QStringLiteral("5,0"), QStringLiteral("13/12/2026")},
        {"de", QStringLiteral("1 \u2013 1.000"), QStringLiteral("5,0"), QStringLiteral("13.12.26")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.locale);
        // Each case writes a language file named "L" plus the locale code, holding only the
        // section that sets Locale.
        program.useLanguage(QStringLiteral("L") + QString::fromLatin1(c.locale),
                            "[Vexa - Quarlo - Desktop]\r\nLocale=" + QByteArray(c.locale) + "\r\n");
        open(1);
        EXPECT_EQ(row("Levels", 2)[0], c.thousand);
        EXPECT_EQ(row("Levels", 1)[3], c.mean);
        // Checked with startsWith because the short format also carries the time.
        EXPECT_TRUE(row("Last", 0)[0].startsWith(c.date)) << row("Last", 0)[0].toStdString();
        // Each window is freed before the next open; the QPointer then reads null, so the fixture
        // does not free it again.
        delete window;
    }
}

TEST_F(ScoresWindowTest, TheChartCarriesTheTriesOfTheLastGamesAgainstTheBestPossible)
{
    open(1);
    auto* chart = window->findChild<ScoresChart*>(QStringLiteral("Chart"));
    ASSERT_TRUE(chart);
    // The order the wins were added, oldest first: 6, 4, 5.
    EXPECT_EQ(chart->tries(), (QList<int>{6, 4, 5})) << "oldest first";
    EXPECT_EQ(chart->bestPossible(), 7);
    EXPECT_EQ(chart->accessibleName(),
              QStringLiteral("Tries of the last games at level 1 \u2013 100 against the best possible, 6, 4, 5"));
    // Level 1–10 has no games, so the chart has no tries and only that level's best possible, 4.
    table("Levels")->setCurrentCell(0, 0);
    EXPECT_TRUE(chart->tries().isEmpty());
    EXPECT_EQ(chart->bestPossible(), 4);
    // Drawn in light and dark palettes alike without a fault.
    for (const QColor& base : {QColor(Qt::white), QColor(30, 30, 30)}) {
        QPalette palette = chart->palette();
        palette.setColor(QPalette::Base, base);
        chart->setPalette(palette);
        // A null pixmap would mean the chart could not be drawn with that palette.
        EXPECT_FALSE(chart->grab().isNull());
    }
}

// The best possible explained in words: Tab reaches it from the table, screen readers
// read it there and as the table's description.
TEST_F(ScoresWindowTest, TheBestPossibleIsExplainedWithinReachOfTheKeyboard)
{
    open(1);
    auto* help = window->findChild<QLabel*>(QStringLiteral("Help"));
    ASSERT_TRUE(help && help->isVisible());
    EXPECT_TRUE(help->text().startsWith(QStringLiteral("Best possible: halving")));
    // The table's accessible description is the same text as the visible help.
    EXPECT_EQ(table("Levels")->accessibleDescription(), help->text());
    // Tab only moves focus in an active window, even on the offscreen platform.
    QApplication::setActiveWindow(window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    table("Levels")->setFocus();
    // Tab must leave the table and land on the help label.
    QTest::keyClick(table("Levels"), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), help);
}

// A newer version's file is not this version's to show or to reset.
TEST_F(ScoresWindowTest, ANewerVersionsRecordIsSaidToBeKeptByIt)
{
    const QString file = scoresFilePath(SpecialFolder(kConfigFolder));
    // A file whose first line names a later format than this version reads.
    test::writeFile(file, "Quarlo scores 3\r\n");
    open(1);
    EXPECT_TRUE(window->findChild<QLabel*>(QStringLiteral("Newer"))->isVisible());
    // Reset is disabled, no box is shown and the file is left byte for byte as written.
    EXPECT_FALSE(button("Reset")->isEnabled());
    EXPECT_EQ(row("Levels", 1), QStringList({levelName(1), "", "", "", "7"})) << "no counts made up";
    EXPECT_TRUE(modal.boxes.isEmpty());
    EXPECT_EQ(test::readFile(file), "Quarlo scores 3\r\n");
}

// A screen reader names each table: the levels by the window's title, the last games
// by the label above them, for the level chosen.
TEST_F(ScoresWindowTest, ScreenReadersHearEachTablesName)
{
    open(1);
    // A table with no accessible interface reads as "(none)", so the failure message still says
    // which table.
    const auto nameOf = [this](const char* table) {
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(this->table(table));
        return accessible ? accessible->text(QAccessible::Name) : QStringLiteral("(none)");
    };
    auto* label = window->findChild<QLabel*>(QStringLiteral("Label1"));
    ASSERT_NE(label, nullptr);
    // Two levels, to show that both names follow the level chosen.
    for (int level : {1, 3}) {
        SCOPED_TRACE(level);
        table("Levels")->setCurrentCell(level, 0);
        const struct {
            const char* table;
            QString name;
        } cases[] = {
            {"Levels", window->windowTitle()},
            {"Last", QStringLiteral("Last ten games at level %1").arg(levelName(level))},
        };
        for (const auto& c : cases) {
            EXPECT_FALSE(c.name.isEmpty());
            EXPECT_EQ(nameOf(c.table).toStdString(), c.name.toStdString()) << c.table;
        }
        // The visible label and the accessible name of the last games are the same text.
        EXPECT_EQ(label->text().toStdString(), nameOf("Last").toStdString());
    }
}

// At twice the scale a 1920 x 1080 screen has 960 x 540 points; a title bar and a
// panel take some 40 of them.
TEST_F(ScoresWindowTest, FitsInEveryShippedLanguageWithoutScrolling)
{
    const QSize room(960, 500);
    // Each language is copied in, made current, and the window is opened at level index 3.
    for (const char* language : {"Francais", "English", "Deutsch", "Espanol", "Italiano", "Portugues"}) {
        SCOPED_TRACE(language);
        program.addShippedLanguage(QString::fromLatin1(language));
        program.selectLanguage(QString::fromLatin1(language));
        open(3);
        // Lets the layout settle before any size is measured.
        QApplication::processEvents();
        for (const char* name : {"Levels", "Last"}) {
            QTableWidget* t = table(name);
            EXPECT_EQ(t->horizontalScrollBar()->maximum(), 0) << name;
            EXPECT_EQ(t->verticalScrollBar()->maximum(), 0) << name;
            for (int c = 0; c < t->columnCount(); ++c) {
                const QString header = t->horizontalHeaderItem(c)->text();
                // Each column is at least as wide as its header text, so no header is cut.
                EXPECT_GE(t->horizontalHeader()->sectionSize(c),
                          t->horizontalHeader()->fontMetrics().horizontalAdvance(header))
                    << header.toStdString();
            }
        }
        for (const char* name : {"Reset", "Close"})
            EXPECT_GE(button(name)->width(), button(name)->sizeHint().width()) << name;
        EXPECT_LE(window->width(), room.width());
        EXPECT_LE(window->height(), room.height());
        // The window is closed before the next language opens a new one.
        window->close();
        QApplication::processEvents();
    }
}

}  // namespace
}  // namespace quarlo
