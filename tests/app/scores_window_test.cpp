// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Vexa
// The record of scores from the main window: a win goes into it, File > Scores shows
// it, and a win that cannot be written is reported while play goes on.
#include "app/mainwindow.h"
#include "failure/procedures.h"
#include "lang/langtext.h"
#include "persist/savedgame.h"
#include "platform/modal.h"
#include "scores/scorebook.h"
#include "scores/scoresfile.h"
#include "support/configfolder.h"
#include "support/fixedrandom.h"
#include "support/fixtures.h"
#include "support/scriptedmodal.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace quarlo {
namespace {

// A file without the scores' section: its menu item and window speak English.
const QByteArray kScoresTexts = "[Vexa - Quarlo - Main]\r\nFichier=&File\r\nLancer=&Try\r\n"
                          "Gagne=Won in\r\nCoups=tries\r\nNewGame2=New game\r\n";

class ScoresFromTheMainWindow : public ::testing::Test {
protected:
    ScoresFromTheMainWindow()
    {
        folder.useLanguage(kDefaultLanguage, kScoresTexts);
        // Every secret is 5 at 1 to 10 (11 x 0.5).
        window = std::make_unique<MainWindow>(AppContext::forThisProgram(),
                                              std::make_unique<test::FixedRandom>());
        window->main_Load();
    }

    void guess(const char* entry)
    {
        auto* text2 = window->findChild<QLineEdit*>(QStringLiteral("Text2"));
        text2->setText(QString::fromLatin1(entry));
        QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("Command1")), Qt::LeftButton);
    }
    void winAtFive(int misses)
    {
        for (int i = 0; i < misses; ++i)
            guess("1");
        modal.answer(box::kAnswerOk);
        guess("5");
    }
    ScoreRecord record() { return loadScores(SpecialFolder(kConfigFolder)).record; }
    QAction* item(const char* name) { return window->findChild<QAction*>(QString::fromLatin1(name)); }

    test::ProgramFolder folder;
    test::ConfigFolder config;
    test::ScriptedModal modal;
    std::unique_ptr<MainWindow> window;
};

TEST_F(ScoresFromTheMainWindow, WinsGoIntoTheRecordThatFileScoresShows)
{
    EXPECT_EQ(item("Scores")->text(), QStringLiteral("S&cores"));
    EXPECT_EQ(item("Scores")->parent()->objectName(), QStringLiteral("Fichiers"));
    winAtFive(2);
    winAtFive(0);
    EXPECT_EQ(record().levels[0].won, 2);
    EXPECT_EQ(record().levels[0].fewest, 1);

    item("Scores")->trigger();
    auto* scores = window->findChild<QWidget*>(QStringLiteral("Scores"));
    ASSERT_TRUE(scores && scores->isVisible());
    auto* levels = scores->findChild<QTableWidget*>(QStringLiteral("Levels"));
    EXPECT_EQ(levels->currentRow(), 0) << "the level in force";
    EXPECT_EQ(levels->item(0, 1)->text(), QStringLiteral("2"));

    // Open, it follows the next win; chosen again, it is the same window.
    winAtFive(1);
    EXPECT_EQ(levels->item(0, 1)->text(), QStringLiteral("3"));
    item("Scores")->trigger();
    EXPECT_EQ(window->findChildren<QWidget*>(QStringLiteral("Scores")).size(), 1);
}

TEST_F(ScoresFromTheMainWindow, TheSameSavedGameWonTwiceCountsOnce)
{
    const QString saved = folder.file(QStringLiteral("game.vqr"));
    writeSavedGame(saved, {5, 11, 2, QStringLiteral("Intro\r\n1 small\r\n9 big")});
    for (int run = 0; run < 2; ++run) {
        window->OpenGame(saved);
        modal.answer(box::kAnswerOk);
        guess("5");
    }
    ASSERT_EQ(record().levels[0].won, 1);
    EXPECT_EQ(record().levels[0].fewest, 3) << "the tries carried on from the file";
    winAtFive(0);
    EXPECT_EQ(record().levels[0].won, 2) << "a game drawn here counts";
}

// Beside the win line, never in it: a status line under the game, said to screen
// readers with the lines the try added.
TEST_F(ScoresFromTheMainWindow, ARecordAndAWinThatDoesNotCountAreToldOnTheStatusLine)
{
    auto* note = window->findChild<QLabel*>(QStringLiteral("Note"));
    ASSERT_TRUE(note);
    const QString saved = folder.file(QStringLiteral("game.vqr"));
    writeSavedGame(saved, {5, 11, 2, QStringLiteral("Intro\r\n1 small\r\n9 big")});
    const struct {
        std::function<void()> play;
        QString told;
    } wins[] = {
        {[&] { winAtFive(3); }, QStringLiteral("New record at 1 \u2013 10: 4 tries. Best possible: 4.")},
        {[&] { winAtFive(3); }, QString()},  // as many tries: no record
        {[&] { winAtFive(1); }, QStringLiteral("New record at 1 \u2013 10: 2 tries. Best possible: 4.")},
        {[&] { window->OpenGame(saved); modal.answer(box::kAnswerOk); guess("5"); }, QString()},
        {[&] { window->OpenGame(saved); modal.answer(box::kAnswerOk); guess("5"); },
         QStringLiteral("Not counted: this saved game has counted before.")},
    };
    for (const auto& win : wins) {
        SCOPED_TRACE(win.told.toStdString());
        win.play();
        EXPECT_EQ(note->text(), win.told);
        EXPECT_TRUE(test::shownHistory(*window).endsWith(QStringLiteral(" tries\n\n\nNew game")))
            << "the win line and the new-game line close the history";
        auto* spoken = window->findChild<QWidget*>(QStringLiteral("SpokenStatus"))->findChild<QWidget*>();
        EXPECT_EQ(spoken->accessibleName().endsWith(win.told), true) << spoken->accessibleName().toStdString();
    }
    // After a reset the saved game still does not count.
    ScoreBook([] { return SpecialFolder(kConfigFolder); }).reset();
    window->OpenGame(saved);
    modal.answer(box::kAnswerOk);
    guess("5");
    EXPECT_EQ(note->text(), QStringLiteral("Not counted: this saved game has counted before."));
    // Told once: the next game's first guess clears it.
    guess("1");
    EXPECT_EQ(note->text(), QString());
}

TEST_F(ScoresFromTheMainWindow, AWinThatCannotBeWrittenIsReportedAndPlayGoesOn)
{
    const QString vexa = config.path() + QStringLiteral("/Vexa");
    QDir().mkpath(vexa);
    // The texts of the win stay readable for the ordinary user.
    const auto readable = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther
        | QFile::ExeOther;
    for (const QString& path : {folder.path(), folder.file(QStringLiteral("Langues")), LanguageFile})
        QFile::setPermissions(path, readable);
    {
        test::ReadOnlyFolder readOnly(vexa);
        ASSERT_TRUE(readOnly.active());
        test::OrdinaryUserFiles ordinaryUser;
        modal.answer(box::kAnswerOk);  // the win
        modal.answer(box::kAnswerNo);  // the report: not sent
        guess("5");
    }
    ASSERT_EQ(modal.boxes.size(), 2);
    EXPECT_TRUE(modal.boxes[1].prompt.contains(QStringLiteral("ID : %1\r\n").arg(proc::RecordWin)));
    EXPECT_TRUE(test::shownHistory(*window).endsWith(QStringLiteral("Won in 1 tries\n\n\nNew game")))
        << test::shownHistory(*window).toStdString();
    EXPECT_FALSE(item("newgame1")->isEnabled());
    EXPECT_EQ(window->findChild<QLineEdit*>(QStringLiteral("Text2"))->text(), QString());

    // The folder writable again, the next win is recorded.
    winAtFive(0);
    EXPECT_EQ(record().levels[0].won, 1);
}

}  // namespace
}  // namespace quarlo
