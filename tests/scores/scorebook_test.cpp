// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Vexa
#include "lang/langtext.h"
#include "lang/readini.h"
#include "platform/modal.h"
#include "scores/scorebook.h"
#include "scores/scoresfile.h"
#include "scores/scoretexts.h"
#include "support/configfolder.h"
#include "support/fixtures.h"
#include "support/scriptedmodal.h"
#include "util/files.h"

#include <QDir>

#include <gtest/gtest.h>

namespace quarlo {
namespace {

const QDateTime kNoon(QDate(2026, 12, 13), QTime(12, 0), Qt::UTC);

class ScoreBookTest : public ::testing::Test {
protected:
    ScoreRecord record() const { return loadScores(SpecialFolder(kConfigFolder)).record; }
    QString file() const { return scoresFilePath(SpecialFolder(kConfigFolder)); }

    test::ConfigFolder config;
    test::ProgramFolder program;  // no language file: the texts are English
    test::ScriptedModal modal;
    ScoreBook book{[] { return SpecialFolder(kConfigFolder); }, [] { return kNoon; }};
};

TEST_F(ScoreBookTest, WinsAtTheFiveLevelsAreKeptFromOneReadToTheNext)
{
    EXPECT_TRUE(book.recordWin({11, 3, {}}));
    EXPECT_TRUE(book.recordWin({11, 5, {}}));
    EXPECT_TRUE(book.recordWin({100001, 17, {}}));
    const ScoreRecord kept = record();
    EXPECT_EQ(kept.levels[0].won, 2);
    EXPECT_EQ(kept.levels[0].fewest, 3);
    EXPECT_EQ(kept.levels[0].last.first(), (PlayedGame{kNoon, 5}));
    EXPECT_EQ(kept.levels[4].won, 1);
    EXPECT_EQ(ScoreBook([] { return SpecialFolder(kConfigFolder); }).load(), kept);
}

TEST_F(ScoreBookTest, AGameAtAnotherLevelOrASavedGameWonBeforeDoesNotCount)
{
    EXPECT_FALSE(book.recordWin({50, 3, {}}));
    EXPECT_FALSE(QFileInfo::exists(file())) << "nothing to write";

    const QByteArray saved(64, 'c');
    EXPECT_TRUE(book.recordWin({101, 6, saved}));
    // Another run of the game, the same saved game won again.
    EXPECT_FALSE(ScoreBook([] { return SpecialFolder(kConfigFolder); }).recordWin({101, 6, saved}));
    EXPECT_EQ(record().levels[1].won, 1);
}

TEST_F(ScoreBookTest, ATroubledFileIsToldOnceAndTheRecordStartsAgain)
{
    test::writeFile(file(), "Quarlo scores 7\r\n");
    modal.answer(box::kAnswerOk);
    EXPECT_TRUE(book.recordWin({1001, 9, {}}));
    ASSERT_EQ(modal.boxes.size(), 1);
    EXPECT_EQ(modal.boxes[0].title, QStringLiteral("Scores"));
    EXPECT_EQ(modal.boxes[0].style, box::kExclamation);
    EXPECT_TRUE(modal.boxes[0].prompt.contains(QStringLiteral("newer version")));
    EXPECT_TRUE(modal.boxes[0].prompt.contains(file() + QStringLiteral(".newer")));
    EXPECT_EQ(test::readFile(file() + QStringLiteral(".newer")), "Quarlo scores 7\r\n");

    EXPECT_TRUE(book.recordWin({1001, 8, {}}));
    book.load();
    EXPECT_EQ(modal.boxes.size(), 1) << "told once";
    EXPECT_EQ(record().levels[2].won, 2);
}

TEST_F(ScoreBookTest, ResetEmptiesEveryLevelButRemembersTheSavedGamesWon)
{
    const QByteArray saved(64, 'd');
    book.recordWin({11, 4, saved});
    book.recordWin({10001, 12, {}});
    const ScoreRecord afterReset = book.reset();
    EXPECT_EQ(afterReset, record());
    for (const LevelRecord& level : record().levels)
        EXPECT_EQ(level, LevelRecord());
    EXPECT_FALSE(book.recordWin({11, 4, saved}));
}

TEST(ScoreTexts, AFileWithoutTheSectionOrAKeyShowsEnglish)
{
    test::ProgramFolder program;
    program.useLanguage(QStringLiteral("Partial"),
                        "[Vexa - Quarlo - Scores]\r\nTitre=Tableau\r\nAbime=Kept as %1.\r\n");
    EXPECT_EQ(scoreText("Titre"), QStringLiteral("Tableau"));
    EXPECT_EQ(scoreText("Fermer"), QStringLiteral("&Close"));
    EXPECT_EQ(scoreText("Abime", QStringLiteral("/a/%1b")), QStringLiteral("Kept as /a/%1b."));
    program.useLanguage(QStringLiteral("Older"), "[Vexa - Quarlo - Main]\r\nFichier=&Fichier\r\n");
    EXPECT_EQ(scoreText("Titre"), QStringLiteral("Scores"));
}

TEST(ScoreTexts, EveryShippedLanguageCarriesTheWholeSection)
{
    const QDir dir(QStringLiteral(QUARLO_SOURCE_DATA_DIR "/Langues"));
    const QStringList files = dir.entryList({QStringLiteral("*.lng")}, QDir::Files);
    ASSERT_EQ(files.size(), 6);
    for (const QString& name : files) {
        for (const QString& key : scoreTextKeys()) {
            SCOPED_TRACE(name.toStdString() + " " + key.toStdString());
            const QString text = ReadIni(dir.filePath(name), kScoresSection, key);
            EXPECT_FALSE(text.isEmpty());
            // The arguments' place is kept by every translation.
            EXPECT_EQ(text.contains(QStringLiteral("%1")),
                      QStringList({"Derniers", "Abime", "Etranger", "Recent"}).contains(key));
        }
    }
}

}  // namespace
}  // namespace quarlo
