// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Vexa
#include "app/mainwindow.h"
#include "historybox/historybox.h"
#include "lang/langtext.h"
#include "support/fixedrandom.h"
#include "support/fixtures.h"
#include "support/scriptedmodal.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace quarlo {
namespace {

// Texts for the default language, which the fixture writes into the program folder. Their keys
// become the menu, button, label and message texts the tests check, and the %CRLF% in Tester shows
// in the history as a line break ("Intro\nline two").
const QByteArray kMainWindowTexts =
    "[Vexa - Quarlo - Main]\r\n"
    "Fichier=&File\r\nOptions=&Options\r\nAide=&Help\r\nOuvrir=&Open\r\nSave=&Save\r\n"
    "Quitter=&Quit\r\nLangues=&Language\r\nNiveau=&Level\r\nDon=&Donate\r\n"
    "10=&1 to 10\r\n100=&2 to 100\r\n1000=&3 to 1000\r\n10000=&4 to 10000\r\n"
    "100000=&5 to 100000\r\nUpdate=&Update\r\nRegles=&Rules\r\nAbout=&About\r\n"
    "Essayer=&Guess:\r\nTester=Intro%CRLF%line two\r\nLancer=&Try\r\nNewGame=&New game\r\n"
    "UpdateAtStart=&Check at start\r\n"
    "Msg1=Type a number\r\nMsg2=Too large for the level\r\nMsgErreur=Error\r\n"
    "TpGd=big\r\nTpPt=small\r\nMsg3=Found!\r\nBravo=Bravo\r\nGagne=Won in\r\n"
    "Coups=tries\r\nNewGame2=New game started\r\n";

// Each test gets a fresh window over a program folder holding kMainWindowTexts, a scripted modal
// that records and answers boxes, and a random source whose draws the test controls.
class MainWindowTest : public ::testing::Test {
protected:
    MainWindowTest()
    {
        // The texts are written before the window is built, so main_Load finds them.
        folder.useLanguage(kDefaultLanguage, kMainWindowTexts);
        // The one queued draw 0.5 gives the secret 5 at the default level 11, which the win tests
        // rely on.
        auto fixed = std::make_unique<test::FixedRandom>(std::deque<double>{0.5});
        // The raw pointer is kept before ownership moves into the window, so tests can push draws
        // and read reseeds while the window owns the source.
        random = fixed.get();
        window = std::make_unique<MainWindow>(AppContext::forThisProgram(), std::move(fixed));
    }

    // Looks up a named child of the window. A missing one fails the test with its name in the
    // message and yields null.
    template <class T>
    T* child(const char* name)
    {
        T* found = window->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    QAction* item(const char* name) { return child<QAction>(name); }

    // Plays one try as a player would: it empties the entry and types the text key by key, so the
    // entry holds exactly that text when Command1 is clicked.
    void guess(const QString& entry)
    {
        auto* text2 = child<QLineEdit>("Text2");
        text2->clear();
        QTest::keyClicks(text2, entry);
        QTest::mouseClick(child<QPushButton>("Command1"), Qt::LeftButton);
    }
    QString history() { return test::shownHistory(*window); }
    QString entry() { return child<QLineEdit>("Text2")->text(); }

    // Members are destroyed in reverse order, so the window goes first, while the modal and the
    // folder still exist.
    test::ProgramFolder folder;
    test::ScriptedModal modal;
    test::FixedRandom* random = nullptr;
    std::unique_ptr<MainWindow> window;
};

TEST_F(MainWindowTest, StartsWithTheLanguageTextsAndTheDefaults)
{
    // Most tests call main_Load first; it applies the texts and the defaults checked here.
    ASSERT_TRUE(window->main_Load());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Quarlo"));
    EXPECT_EQ(LanguageFile, folder.file(QStringLiteral("Langues/Francais.lng")));
    EXPECT_EQ(child<QMenu>("Fichiers")->title(), QStringLiteral("&File"));
    EXPECT_EQ(child<QMenu>("Niveau")->title(), QStringLiteral("&Level"));
    EXPECT_EQ(item("e")->text(), QStringLiteral("&5 to 100000"));
    EXPECT_EQ(child<QPushButton>("Command1")->text(), QStringLiteral("&Try"));
    EXPECT_EQ(child<QLabel>("Label1")->text(), QStringLiteral("&Guess:"));
    EXPECT_EQ(history(), QStringLiteral("Intro\nline two"));
    EXPECT_EQ(window->centralWidget()->size(), QSize(312, 223));

    // Defaults after load: level item a is checked, and the new-game and save items are off
    // because no game is under way.
    EXPECT_TRUE(item("a")->isChecked());
    EXPECT_TRUE(item("UpdateAtStart")->isChecked());
    EXPECT_FALSE(item("newgame1")->isEnabled());
    EXPECT_FALSE(item("Sauvegarder")->isEnabled());
    EXPECT_EQ(child<QLabel>("Label1")->buddy(), child<QLineEdit>("Text2"));
    EXPECT_EQ(child<QLineEdit>("Text2")->accessibleName(), QStringLiteral("Guess:"));
    EXPECT_TRUE(modal.boxes.isEmpty());
}

// A first guess that wins: the game it started is under way while the win box shows.
TEST_F(MainWindowTest, AWinAtTheFirstGuessShowsItsBoxWhileTheGameIsUnderWay)
{
    window->main_Load();
    bool itemsOnAtTheBox = false;
    // onBox runs while the box is up, so it records the item states at that moment rather than
    // after the answer.
    modal.onBox = [&](const test::RecordedBox&) {
        itemsOnAtTheBox = item("newgame1")->isEnabled() && item("Sauvegarder")->isEnabled();
    };
    modal.answer(box::kAnswerOk);
    guess(QStringLiteral("5"));
    ASSERT_EQ(modal.boxes.size(), 1);
    EXPECT_TRUE(itemsOnAtTheBox);
    EXPECT_FALSE(item("newgame1")->isEnabled()) << "over once the box is answered";
}

TEST_F(MainWindowTest, AWholeGamePlayedThroughTheWindow)
{
    window->main_Load();
    modal.answer(box::kAnswerOk);
    // An empty entry raises an error box with style 16 and counts no try.
    guess(QString());
    ASSERT_EQ(modal.boxes.size(), 1);
    EXPECT_EQ(modal.boxes[0].prompt, QStringLiteral("Type a number"));
    EXPECT_EQ(modal.boxes[0].style, 16);
    EXPECT_EQ(modal.boxes[0].title, QStringLiteral("Error"));

    modal.answer(box::kAnswerOk);
    // At level 11 the entry 11 is refused as too large, while 10.5 is accepted later.
    guess(QStringLiteral("11"));
    ASSERT_EQ(modal.boxes.size(), 2);
    EXPECT_EQ(modal.boxes[1].prompt, QStringLiteral("Too large for the level"));
    EXPECT_EQ(entry(), QStringLiteral("11")) << "a refused entry stays for correction";
    EXPECT_EQ(window->game().Tries, 0);
    EXPECT_EQ(random->reseeds, 0) << "no secret before the first accepted guess";

    // A lone space is accepted and judged as 0 ("0 small"). That starts the game: the items turn
    // on and the entry is cleared.
    guess(QStringLiteral(" "));
    EXPECT_TRUE(item("newgame1")->isEnabled());
    EXPECT_TRUE(item("Sauvegarder")->isEnabled());
    EXPECT_EQ(entry(), QString());
    // "007" is judged as 7 and "10.5" stays 10.5 in the history; with the secret 5 both are big.
    guess(QStringLiteral("007"));
    guess(QStringLiteral("10.5"));

    QString historyAtWinBox;
    modal.onBox = [&](const test::RecordedBox&) { historyAtWinBox = history(); };
    modal.answer(box::kAnswerOk);
    // Four accepted tries (" ", "007", "10.5" and "5") give "Won in 4 tries".
    guess(QStringLiteral("5"));
    ASSERT_EQ(modal.boxes.size(), 3);
    EXPECT_EQ(modal.boxes[2].prompt, QStringLiteral("Found!"));
    EXPECT_EQ(modal.boxes[2].style, 48);
    EXPECT_EQ(modal.boxes[2].title, QStringLiteral("Bravo"));
    const QString judged = QStringLiteral("Intro\nline two\n0 small\n7 big\n10.5 big");
    EXPECT_EQ(historyAtWinBox, judged) << "the win box comes before the win line";
    // After the win line come two empty lines and then the new-game line.
    EXPECT_EQ(history(), judged + QStringLiteral("\nWon in 4 tries\n\n\nNew game started"));

    // A win resets Tries and Secret to 0 and turns the game items off until the next accepted
    // guess.
    EXPECT_EQ(window->game().Tries, 0);
    EXPECT_EQ(window->game().Secret, 0);
    EXPECT_FALSE(item("newgame1")->isEnabled());
    EXPECT_FALSE(item("Sauvegarder")->isEnabled());
    EXPECT_EQ(entry(), QString());

    // The next accepted guess starts a new game with a new secret.
    random->push(0.15);
    modal.answer(box::kAnswerOk);
    guess(QStringLiteral("1"));
    // Two started games, two reseeds.
    EXPECT_EQ(random->reseeds, 2);
    EXPECT_TRUE(history().endsWith(QStringLiteral("\n\n\nNew game started")));
    EXPECT_EQ(modal.boxes.size(), 4) << "a hit at the first guess";
    EXPECT_TRUE(history().endsWith(QStringLiteral("Won in 1 tries\n\n\nNew game started")));
}

TEST_F(MainWindowTest, NewGameAndLevelItemsEndTheGameUnderWay)
{
    window->main_Load();
    // With no game under way the item leaves the history as it was.
    item("newgame1")->trigger();
    EXPECT_EQ(history(), QStringLiteral("Intro\nline two")) << "nothing under way";

    guess(QStringLiteral("2"));
    // With a game under way, new game appends one empty line and the new-game line (one break
    // fewer than after a win) and turns itself off.
    item("newgame1")->trigger();
    EXPECT_EQ(history(), QStringLiteral("Intro\nline two\n2 small\n\nNew game started"));
    EXPECT_FALSE(item("newgame1")->isEnabled());

    item("b")->trigger();  // no game: only the level and the marks change
    // Item b sets Level to 101.
    EXPECT_EQ(window->settings().Level, 101);
    EXPECT_TRUE(history().endsWith(QStringLiteral("2 small\n\nNew game started")));
    guess(QStringLiteral("60"));
    item("b")->trigger();  // the level already in force still ends the game
    EXPECT_TRUE(history().endsWith(QStringLiteral("60 big\n\nNew game started")));
    // Item e sets 100001 and leaves only its own mark checked, so the level marks act as one
    // exclusive group.
    item("e")->trigger();
    EXPECT_EQ(window->settings().Level, 100001);
    for (const char* name : {"a", "b", "c", "d"})
        EXPECT_FALSE(item(name)->isChecked()) << name;
    EXPECT_TRUE(item("e")->isChecked());
}

TEST_F(MainWindowTest, ShowLevelLeavesTheMarksForAnUnknownLevel)
{
    window->main_Load();
    // Item c is triggered first, so its mark is the one left standing.
    item("c")->trigger();
    // 5 matches no level item, so ShowLevel keeps the marks as they were.
    window->settings().Level = 5;
    window->ShowLevel();
    EXPECT_TRUE(item("c")->isChecked());
    EXPECT_FALSE(item("a")->isChecked());
}

TEST_F(MainWindowTest, LevelOfOneOrLessRefusesEveryGuess)
{
    window->main_Load();
    // At level 0 even -4 is refused with the too-large message.
    window->settings().Level = 0;
    modal.answer(box::kAnswerOk);
    guess(QStringLiteral("-4"));
    ASSERT_EQ(modal.boxes.size(), 1);
    EXPECT_EQ(modal.boxes[0].prompt, QStringLiteral("Too large for the level"));
    EXPECT_EQ(window->game().Tries, 0);
}

TEST_F(MainWindowTest, TheCountOverflowsAt32767WithoutJudging)
{
    window->main_Load();
    guess(QStringLiteral("1"));
    // Tries is set to the largest 16-bit signed value, so the next accepted guess overflows the
    // count.
    window->game().Tries = 32767;
    const QString before = history();
    // The overflow box is answered No. After it the try is neither judged nor cleared from the
    // entry.
    modal.answer(box::kAnswerNo);
    guess(QStringLiteral("2"));
    ASSERT_EQ(modal.boxes.size(), 1);
    EXPECT_EQ(modal.boxes[0].style, 20);
    EXPECT_TRUE(modal.boxes[0].prompt.contains(QStringLiteral("Overflow\r\n")));
    EXPECT_TRUE(modal.boxes[0].prompt.contains(QStringLiteral("ID : 4\r\n")));
    EXPECT_EQ(history(), before);
    EXPECT_EQ(entry(), QStringLiteral("2"));
}

TEST_F(MainWindowTest, LanguesDuringAGameResetsTheHistoryOnly)
{
    window->main_Load();
    guess(QStringLiteral("9"));
    // The second language has only four keys, so every other text becomes empty, as the File menu
    // title shows.
    folder.useLanguage(QStringLiteral("Other"),
                       "[Vexa - Quarlo - Main]\r\nTester=Other intro\r\nTpPt=petit\r\nTpGd=grand\r\n"
                       "Lancer=&Go\r\n");
    // langues() reloads the texts. The history restarts from the new intro, while the game under
    // way, its items and its count of tries go on.
    window->langues();
    EXPECT_EQ(history(), QStringLiteral("Other intro"));
    EXPECT_EQ(child<QPushButton>("Command1")->text(), QStringLiteral("&Go"));
    EXPECT_EQ(child<QMenu>("Fichiers")->title(), QString());
    EXPECT_TRUE(item("newgame1")->isEnabled());
    guess(QStringLiteral("1"));
    EXPECT_EQ(history(), QStringLiteral("Other intro\n1 petit"));
    // The try made before the switch still counts: 1 + 1 = 2.
    EXPECT_EQ(window->game().Tries, 2);
}

TEST_F(MainWindowTest, WithoutALanguageFileEverythingIsEmptyButPlayable)
{
    // The selected language has no file.
    folder.selectLanguage(QStringLiteral("Gone"));
    // The settings are set directly because main_Load is not called in this test.
    window->settings() = Settings{QStringLiteral("Gone"), 11, false};
    window->langues();
    EXPECT_EQ(history(), QString());
    EXPECT_EQ(child<QPushButton>("Command1")->text(), QString());
    guess(QStringLiteral("3"));
    // With no texts the judgment word is empty, which leaves "3 " after an empty first line. No
    // box shows.
    EXPECT_EQ(history(), QStringLiteral("\n3 "));
    EXPECT_TRUE(modal.boxes.isEmpty());
}

TEST_F(MainWindowTest, EnterInTheEntryDoesNotJudge)
{
    window->main_Load();
    auto* text2 = child<QLineEdit>("Text2");
    QTest::keyClicks(text2, QStringLiteral("4"));
    // Return in the entry neither judges nor clears it; only Command1 plays.
    QTest::keyClick(text2, Qt::Key_Return);
    EXPECT_EQ(window->game().Tries, 0);
    EXPECT_EQ(entry(), QStringLiteral("4"));
}

TEST_F(MainWindowTest, TheCaretFollowsTheEndOfTheHistory)
{
    window->main_Load();
    // Thirty tries make the history taller than its box.
    for (int i = 0; i < 30; ++i)
        guess(QStringLiteral("1"));
    auto* text1 = child<HistoryBox>("Text1");
    EXPECT_EQ(text1->cursorPosition(), text1->shownLength());
    EXPECT_FALSE(text1->hasSelection());
    // A non-empty rect at the caret means its line is laid out in view.
    EXPECT_FALSE(text1->characterRect(text1->cursorPosition()).isEmpty()) << "the last line shows";
}

}  // namespace
}  // namespace quarlo
