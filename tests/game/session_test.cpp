// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Vexa
#include "game/session.h"

#include "failure/failure.h"
#include "support/fixedrandom.h"

#include <QLocale>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quarlo {
namespace {

using test::FixedRandom;

// Each text is its key in brackets, so that the expectations below say which text
// lands where without repeating the rules' own line building.
QString bracketed(const QString& key)
{
    // Each text is looked up through this function, so a key in brackets shows exactly which text
    // a step produced.
    return u'[' + key + u']';
}

// One action of the player on a session.
struct Step {
    // kind picks which Session method run calls for the step.
    enum Kind { Try, NewGame, Level, Language } kind;
    QString entry;  // Try: what was typed
    // item indexes the five levels 11, 101, 1001, 10001 and 100001, as ALevelItemSetsItsBound
    // checks.
    int item = 0;   // Level: which of the five items
};

// What the step must change, as the window would show it.
struct Expected {
    QString box;     // the box's prompt text, empty for none
    QString append;  // what the history gains
    // An empty optional means the step leaves the game items as they were. true enables them and
    // false disables them.
    std::optional<bool> gameItems;
    bool levelChanged = false;
    bool clearEntry = false;
    qint16 tries = 0;  // Tries after the step
};

// steps and expected pair up by index; the loop asserts that both have the same length.
struct Case {
    const char* name;
    double level;
    std::vector<Step> steps;
    std::vector<Expected> expected;
};

class SessionTest : public ::testing::Test {
protected:
    SessionChange run(const Step& step)
    {
        switch (step.kind) {
        case Step::Try:
            return session.tryGuess(step.entry);
        case Step::NewGame:
            return session.newGame();
        case Step::Level:
            return session.chooseLevel(step.item);
        case Step::Language:
            return session.languageChanged();
        }
        // Reached only for a kind outside the four enumerators, and then it returns an empty
        // change.
        return {};
    }

    // The secret of the first game at every level: floor(level x 0.5).
    FixedRandom random;
    // Declared after random, so that random is built first and is ready when session takes it.
    Session session{random, bracketed};
};

TEST_F(SessionTest, EachActionAnswersWithWhatChanged)
{
    const QString crlf = QStringLiteral("\r\n");
    const Case cases[] = {
        {"nothing typed is refused and changes nothing",
         11, {{Step::Try, QString()}},
         {{QStringLiteral("[Msg1]"), {}, {}, false, false, 0}}},
        {"a guess not below the level is refused",
         11, {{Step::Try, QStringLiteral("11")}},
         {{QStringLiteral("[Msg2]"), {}, {}, false, false, 0}}},
        {"the first guess starts a game and enables its items",
         11, {{Step::Try, QStringLiteral("7")}, {Step::Try, QStringLiteral("2")}},
         {{{}, crlf + QStringLiteral("7 [TpGd]"), true, false, true, 1},
          {{}, crlf + QStringLiteral("2 [TpPt]"), {}, false, true, 2}}},
        {"a win shows its box, the count and the new-game line, and ends the game",
         11, {{Step::Try, QStringLiteral("9")}, {Step::Try, QStringLiteral("5")}},
         {{{}, crlf + QStringLiteral("9 [TpGd]"), true, false, true, 1},
          {QStringLiteral("[Msg3]"),
           crlf + QStringLiteral("[Gagne] 2 [Coups]") + crlf + crlf + crlf + QStringLiteral("[NewGame2]"),
           false, false, true, 0}}},
        {"a win at the first try leaves the items disabled",
         101, {{Step::Try, QStringLiteral("50")}},
         {{QStringLiteral("[Msg3]"),
           crlf + QStringLiteral("[Gagne] 1 [Coups]") + crlf + crlf + crlf + QStringLiteral("[NewGame2]"),
           false, false, true, 0}}},
        {"new game without a game does nothing",
         11, {{Step::NewGame, {}}},
         {{{}, {}, {}, false, false, 0}}},
        {"new game during a game appends its line and disables the items",
         11, {{Step::Try, QStringLiteral("1")}, {Step::NewGame, {}}},
         {{{}, crlf + QStringLiteral("1 [TpPt]"), true, false, true, 1},
          {{}, crlf + crlf + QStringLiteral("[NewGame2]"), false, false, false, 0}}},
        {"a level item during a game ends it first",
         11, {{Step::Try, QStringLiteral("1")}, {Step::Level, {}, 2}},
         {{{}, crlf + QStringLiteral("1 [TpPt]"), true, false, true, 1},
          {{}, crlf + crlf + QStringLiteral("[NewGame2]"), false, true, false, 0}}},
        {"a level item between games only changes the level",
         11, {{Step::Level, {}, 4}},
         {{{}, {}, {}, true, false, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a fresh FixedRandom so that its first secret is floor(level ×
        // 0.5): 5 at level 11 and 50 at level 101. newGame ends a game left over from the previous
        // case. For the win case, 9 > 5 is too big, then 5 wins. The win appends the winLine,
        // "[Gagne] 2 [Coups]" ending in CRLF, followed by the two-CRLF newGameLine, and the count
        // drops back to 0.
        random = FixedRandom();
        session.newGame();
        session.settings().Level = c.level;
        // ASSERT stops the test if a case lists more steps than expectations, so that expected[i]
        // is never read out of range.
        ASSERT_EQ(c.steps.size(), c.expected.size());
        for (size_t i = 0; i < c.steps.size(); ++i) {
            SCOPED_TRACE(i);
            const QString before = session.history();
            const SessionChange change = run(c.steps[i]);
            const Expected& e = c.expected[i];
            EXPECT_EQ(change.box ? change.box->prompt : QString(), e.box);
            EXPECT_EQ(change.append, e.append);
            // Every step here reports appended text, never a replaced history; open and
            // languageChanged are covered below.
            EXPECT_FALSE(change.history.has_value());
            EXPECT_EQ(change.gameItems, e.gameItems);
            EXPECT_EQ(change.levelChanged, e.levelChanged);
            EXPECT_EQ(change.clearEntry, e.clearEntry);
            EXPECT_EQ(session.game().Tries, e.tries);
            // The text a change reports must match what the session stores, so the window and the
            // session cannot drift apart.
            EXPECT_EQ(session.history(), before + e.append) << "the session keeps what it shows";
        }
    }
}

// The history writes a guess as the player's locale writes numbers (a decimal comma
// in French), with every digit a double holds and the exponent form only for values
// too large or too small to write out.
TEST_F(SessionTest, AGuessIsWrittenInTheHistoryAsTheLocaleWritesNumbers)
{
    // At level 11 the secret is 5. Decimals in the entry always use a point, while the history
    // writes a comma. 2.5e-7 fits in 15 decimals and is written out; 1e-20 does not and switches
    // to E-20.
    const struct {
        const char* entry;
        const char* line;
    } cases[] = {
        {"2.5", "2,5 [TpPt]"},
        {"5.5", "5,5 [TpGd]"},
        {"3.14159265358979", "3,14159265358979 [TpPt]"},
        {"2.5e-7", "0,00000025 [TpPt]"},
        {"1e-20", "1E-20 [TpPt]"},
        {"-1.25E20", "-1,25E+20 [TpPt]"},
    };
    // Keeps the current default locale so that it is restored once the French cases are done;
    // EXPECT failures do not return early, so the restore always runs.
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    session.settings().Level = 11;  // the secret is 5
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry);
        EXPECT_EQ(session.tryGuess(QString::fromLatin1(c.entry)).append.toStdString(),
                  std::string("\r\n") + c.line);
    }
    QLocale::setDefault(before);
}

TEST_F(SessionTest, BoxesCarryTheirStylesAndTitles)
{
    session.settings().Level = 11;
    // An empty entry is refused without drawing, so the fixture's first draw still gives secret 5
    // for the next guess.
    const SessionChange empty = session.tryGuess(QString());
    ASSERT_TRUE(empty.box);
    EXPECT_EQ(empty.box->style, 16);
    EXPECT_EQ(empty.box->title, QStringLiteral("[MsgErreur]"));
    const SessionChange won = session.tryGuess(QStringLiteral("5"));
    ASSERT_TRUE(won.box);
    EXPECT_EQ(won.box->style, 48);
    EXPECT_EQ(won.box->title, QStringLiteral("[Bravo]"));
}

// The win box shows while the game is still under way, also when the first guess
// both started and won it.
TEST_F(SessionTest, AGameStartedByAGuessIsUnderWayWhileItsBoxShows)
{
    session.settings().Level = 11;
    // One change can both start a game and end it. gameStarted and the box are set while gameItems
    // turns false.
    const SessionChange won = session.tryGuess(QStringLiteral("5"));
    EXPECT_TRUE(won.gameStarted);
    EXPECT_TRUE(won.box);
    EXPECT_EQ(won.gameItems, false) << "and the game is over after it";
    // Once the win has ended the game, "1" draws a new secret, 5 again from the 0.5 fraction. "1"
    // is too small, so this game goes on and "2" joins it without starting another.
    EXPECT_TRUE(session.tryGuess(QStringLiteral("1")).gameStarted)
        << "the next guess starts another game";
    EXPECT_FALSE(session.tryGuess(QStringLiteral("2")).gameStarted);
}

TEST_F(SessionTest, ALevelItemSetsItsBound)
{
    // Each bound is a power of ten plus one, so that the secrets run from 1 up to that power.
    const double bounds[] = {11, 101, 1001, 10001, 100001};
    for (int item = 0; item < 5; ++item) {
        session.chooseLevel(item);
        EXPECT_EQ(session.settings().Level, bounds[item]);
    }
}

TEST_F(SessionTest, OpeningReplacesGameLevelAndHistoryAndSavingGivesThemBack)
{
    EXPECT_FALSE(session.toSave()) << "no game under way: nothing to save";
    // SavedGame is built as {secret, level, tries, history}. Opening it replaces all four and
    // reports the whole history, enabled items and a level change.
    const SavedGame saved{42, 101, 7, QStringLiteral("intro\r\n50 [TpGd]")};
    const SessionChange change = session.open(saved);
    EXPECT_EQ(change.history, saved.history);
    EXPECT_EQ(change.gameItems, true);
    EXPECT_TRUE(change.levelChanged);
    EXPECT_EQ(session.settings().Level, 101);
    EXPECT_EQ(session.game().Secret, 42);

    // 40 is below 42, so the try is too small. The count goes from 7 to 8 and the saved history
    // gains exactly that line.
    session.tryGuess(QStringLiteral("40"));
    const std::optional<SavedGame> toSave = session.toSave();
    ASSERT_TRUE(toSave);
    EXPECT_EQ(toSave->secret, 42);
    EXPECT_EQ(toSave->level, 101);
    EXPECT_EQ(toSave->tries, 8);
    EXPECT_EQ(toSave->history, saved.history + QStringLiteral("\r\n40 [TpPt]"));
}

TEST_F(SessionTest, ALanguageChangeStartsTheHistoryAgainButKeepsTheGame)
{
    session.settings().Level = 11;
    session.tryGuess(QStringLiteral("1"));
    // Only the history is replaced, by the intro text; the game under way keeps its secret and
    // count.
    const SessionChange change = session.languageChanged();
    EXPECT_EQ(change.history, QStringLiteral("[Tester]"));
    EXPECT_EQ(session.history(), QStringLiteral("[Tester]"));
    EXPECT_EQ(session.game().Tries, 1);
}

TEST_F(SessionTest, ATryPastTheLimitChangesNothing)
{
    session.settings().Level = 11;
    session.tryGuess(QStringLiteral("1"));
    // game() hands back the session's own Game, so the count can be set to its limit directly.
    session.game().Tries = 32767;
    const QString history = session.history();
    try {
        session.tryGuess(QStringLiteral("2"));
        ADD_FAILURE() << "the count cannot go past 32767";
    } catch (const Failure& f) {
        EXPECT_EQ(f.number(), err::kOverflow);
    }
    EXPECT_EQ(session.game().Tries, 32767);
    // The history is unchanged too, so the line for the failed try is never written before the
    // count overflows.
    EXPECT_EQ(session.history(), history);
}

}  // namespace
}  // namespace quarlo
