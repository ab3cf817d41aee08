// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Vexa
#include "persist/savedgame.h"
#include "failure/failure.h"
#include "support/fixtures.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cfloat>

#include <cstring>
#include <functional>
#include <string>

namespace quarlo {
namespace {

using test::failureOf;

TEST(SavedGameFormat, TheDigitTableHasTenLettersThatNoNumberTextUses)
{
    // Exactly ten letters, one for each digit 0 to 9.
    ASSERT_EQ(std::strlen(kDigitLetters), 10u);
    for (int d = 0; d < 10; ++d) {
        const char c = kDigitLetters[d];
        // Lower-case ASCII letters only.
        EXPECT_TRUE(c >= 'a' && c <= 'z') << d;
        // Each letter must be absent from this set, which the message says can occur in a number's
        // text.
        EXPECT_EQ(std::strchr("einfahox", c), nullptr) << c << " can stand in a number's text";
        // Searching only the letters after position d reports each repeated letter once, at its
        // first occurrence.
        EXPECT_EQ(std::strchr(kDigitLetters + d + 1, c), nullptr) << c << " twice";
    }
    // Written out by hand: older files use these letters, so they never change.
    EXPECT_EQ(scrambleDigits(QStringLiteral("-1234567890.5")), QStringLiteral("-bzmqwjvygk.w"));
    // The inverse of scrambleDigits: the sign and the decimal point pass through unchanged, and
    // only the letters turn back into digits.
    EXPECT_EQ(unscrambleDigits(QStringLiteral("-bzmqwjvygk.w")), QStringLiteral("-1234567890.5"));
}

TEST(SavedGameFormat, WritesSecretLevelTriesWithLoneCrsThenTheHistoryAndCrLf)
{
    // Fields in order: secret, level, tries, history.
    const SavedGame game{735, 1001, 3, QStringLiteral("Intro\r\n500 big\r\n12 small")};
    // Only the secret is scrambled (735 as "vmw"); level and tries are plain decimal. Each of the
    // first three lines ends with a lone CR, and the history keeps its own CRLFs and gets one more
    // CRLF at the end.
    EXPECT_EQ(savedGameBytes(game), QByteArray("vmw\r1001\r3\rIntro\r\n500 big\r\n12 small\r\n"));
}

// Secret and level as plain decimal text whatever their size (levels from a settings
// file edited by hand), never in exponent form, which is shorter for some of them.
TEST(SavedGameFormat, NumbersAreWrittenInDecimalNeverInExponentForm)
{
    // 1e20 becomes a 1 and twenty zeros, each scrambled; 1e21 is written with all 22 digits,
    // whereas the settings' shortestNumberText writes that same value as "1e+21".
    const struct {
        double secret, level;
        const char* numbers;  // the first two lines
    } cases[] = {
        {1e20, 1e21, "bkkkkkkkkkkkkkkkkkkkk\r1000000000000000000000\r"},
        {3, 0.0001, "m\r0.0001\r"},
        {-20, 12.5, "-zk\r12.5\r"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.numbers);
        // Tries 1 and history "h" complete the expected bytes of every case.
        EXPECT_EQ(savedGameBytes({c.secret, c.level, 1, QStringLiteral("h")}).toStdString(),
                  std::string(c.numbers) + "1\rh\r\n");
    }
}

TEST(SavedGameFormat, EveryGameComesBackByteForByte)
{
    // Covers a history ending in CRLF, one starting with an empty line, an empty history, a lone
    // LF, accented letters, a fractional level and negative tries.
    const SavedGame games[] = {
        {7, 11, 1, QStringLiteral("Intro\r\n5 small")},
        {1234567890, 100001, 32767, QStringLiteral("ends in a line break\r\n")},
        {99999, 100001, 2, QStringLiteral("\r\nfirst line empty\r\n\r\nand more")},
        {4, 11, 1, QString()},
        {50, 101, 4, QStringLiteral("lone\nLF stays\r\n\r\n\r\nNouvelle partie \u00e9\u00e8")},
        {3, 12.5, -3, QStringLiteral("odd level")},
    };
    for (const SavedGame& game : games) {
        SCOPED_TRACE(game.history.toStdString());
        const SavedGame back = parseSavedGame(savedGameBytes(game));
        // Exact double equality: the written text must carry secret and level without loss.
        EXPECT_EQ(back.secret, game.secret);
        EXPECT_EQ(back.level, game.level);
        EXPECT_EQ(back.tries, game.tries);
        EXPECT_EQ(back.history, game.history);
    }
}

TEST(SavedGameFormat, ReadsLinesByTheirLeadingNumbers)
{
    const QByteArray secret = "qz";  // 42
    struct Case {
        const char* name;
        QByteArray bytes;
        double secret, level;
        int tries;
        QString history;
    };
    // A lone CR and a CRLF both end a line, history lines come back joined by CRLF, and a lone LF
    // stays text; one final line end is dropped, so "a\r\r" gives "a\r\n". The level takes its
    // leading number: "1001xyz" gives 1001, letters give 0, and values out of range clamp to plus
    // or minus DBL_MAX. Tries round half to even (2.5 to 2, 3.5 to 4). The secret may be plain or
    // partly scrambled digits.
    const Case cases[] = {
        {"CR only", secret + "\r11\r2\rone\rtwo\r", 42, 11, 2, QStringLiteral("one\r\ntwo")},
        {"CR LF", secret + "\r\n11\r\n2\r\none\r\ntwo\r\n", 42, 11, 2, QStringLiteral("one\r\ntwo")},
        {"no final line end", secret + "\r11\r2\rone", 42, 11, 2, QStringLiteral("one")},
        {"CR alone after CR LF", secret + "\r11\r2\ra\r\nb\rc\r\n", 42, 11, 2, QStringLiteral("a\r\nb\r\nc")},
        {"two CRs at the end", secret + "\r11\r2\ra\r\r", 42, 11, 2, QStringLiteral("a\r\n")},
        {"LF inside a line", secret + "\r11\r2\ra\nb\r\n", 42, 11, 2, QStringLiteral("a\nb")},
        {"empty first history line", secret + "\r11\r2\r\r\nx\r\ny\r\n", 42, 11, 2,
         QStringLiteral("\r\nx\r\ny")},
        {"level 1001xyz", secret + "\r1001xyz\r2\rh", 42, 1001, 2, QStringLiteral("h")},
        {"level of letters", secret + "\rabc\r2\rh", 42, 0, 2, QStringLiteral("h")},
        {"level beyond any double", secret + "\r1e999\r2\rh", 42, DBL_MAX, 2, QStringLiteral("h")},
        {"level far below", secret + "\r-1e999\r2\rh", 42, -DBL_MAX, 2, QStringLiteral("h")},
        {"tries 2.5", secret + "\r11\r2.5\rh", 42, 11, 2, QStringLiteral("h")},
        {"tries 3.5", secret + "\r11\r3.5\rh", 42, 11, 4, QStringLiteral("h")},
        {"tries -32768", secret + "\r11\r-32768\rh", 42, 11, -32768, QStringLiteral("h")},
        {"tries of letters", secret + "\r11\rmany\rh", 42, 11, 0, QStringLiteral("h")},
        {"secret in plain digits", "815\r1001\r1\rh", 815, 1001, 1, QStringLiteral("h")},
        {"secret half scrambled", "8bw\r1001\r1\rh", 815, 1001, 1, QStringLiteral("h")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SavedGame game = parseSavedGame(c.bytes);
        EXPECT_EQ(game.secret, c.secret);
        EXPECT_EQ(game.level, c.level);
        EXPECT_EQ(game.tries, c.tries);
        EXPECT_EQ(game.history, c.history);
    }
}

// Games written by the Windows program hold 8-bit text: it reads as such and comes
// back byte for byte; a game written here stays UTF-8.
TEST(SavedGameFormat, EightBitHistoriesComeBackByteForByte)
{
    // \xe9 on its own is not valid UTF-8, so the history is read as 8-bit text; writing it back
    // must give the original bytes, including the final CRLF the reader dropped.
    const QByteArray windows = "zq\r101\r1\rPartie pr\xe9" "c\xe9" "dente\r\n50 est trop grand\r\n";
    const SavedGame game = parseSavedGame(windows);
    EXPECT_EQ(game.history, QStringLiteral("Partie pr\u00e9c\u00e9dente\r\n50 est trop grand"));
    EXPECT_EQ(savedGameBytes(game), windows);

    // The same letters as UTF-8 byte pairs decode to the same text and are written back as UTF-8.
    const QByteArray utf8 = "zq\r101\r1\rPartie pr\xc3\xa9" "c\xc3\xa9" "dente\r\n";
    EXPECT_EQ(parseSavedGame(utf8).history, QStringLiteral("Partie pr\u00e9c\u00e9dente"));
    EXPECT_EQ(savedGameBytes(parseSavedGame(utf8)), utf8);
}

TEST(SavedGameFormat, DamagedFilesFail)
{
    const QByteArray secret = "qz";  // 42
    struct Case {
        const char* name;
        QByteArray bytes;
        int failure;
    };
    // The first three lines must each end with a CR and at least one byte must follow them, else
    // kInputPastEnd; with LF line ends the whole file is one line. Tries outside -32768..32767
    // overflow. A secret that is empty or holds a letter outside kDigitLetters is a type mismatch,
    // and one too large for a double overflows, unlike a level, which clamps.
    const Case cases[] = {
        {"0 bytes", "", err::kInputPastEnd},
        {"ends after line 3", secret + "\r11\r2\r", err::kInputPastEnd},
        {"ends inside line 3", secret + "\r11\r2", err::kInputPastEnd},
        {"LF line ends are one line", secret + "\n11\n2\nh\n", err::kInputPastEnd},
        {"tries 40000", secret + "\r11\r40000\rh", err::kOverflow},
        {"tries -32769", secret + "\r11\r-32769\rh", err::kOverflow},
        {"foreign letter in the secret", secret + "x\r11\r2\rh", err::kTypeMismatch},
        {"empty secret", "\r11\r2\rh", err::kTypeMismatch},
        {"secret too large", QByteArray(400, '9') + "\r11\r2\rh", err::kOverflow},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // failureOf runs the call and returns the failure code it raised, or 0 when none.
        EXPECT_EQ(failureOf([&] { parseSavedGame(c.bytes); }), c.failure);
    }
}

TEST(SavedGameFile, WritesAndReadsTheFile)
{
    QTemporaryDir dir;
    // The file name holds a space.
    const QString path = dir.filePath(QStringLiteral("my game.vqr"));
    const SavedGame game{6, 11, 2, QStringLiteral("Intro\r\n3 small")};
    writeSavedGame(path, game);
    // The file holds exactly the savedGameBytes layout: 'j' for the secret 6, then 11 and 2, then
    // the history and a CRLF.
    EXPECT_EQ(test::readFile(path), QByteArray("j\r11\r2\rIntro\r\n3 small\r\n"));
    EXPECT_EQ(readSavedGame(path).history, game.history);
    // Only the saved file may remain in the folder.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("my game.vqr")})
        << "nothing left beside it";
}

// Files written by hand, byte by byte (tests/persist/fixtures): what older versions of
// the program wrote must keep opening, and what this one writes must stay the same.
QString fixture(const char* name)
{
    // Paths under the folder named by QUARLO_PERSIST_FIXTURES; fixture names are Latin-1.
    return QStringLiteral(QUARLO_PERSIST_FIXTURES "/") + QString::fromLatin1(name);
}

TEST(SavedGameFixtures, AGameUnderWayIsReadAndWrittenByteForByte)
{
    const QString history = QStringLiteral(
        "Bienvenue dans Quarlo !\r\n500 est trop grand.\r\n12 est trop petit.\r\n"
        "20 est trop petit.");
    const SavedGame game = readSavedGame(fixture("under-way.vqr"));
    EXPECT_EQ(game.secret, 735);
    EXPECT_EQ(game.level, 1001);
    EXPECT_EQ(game.tries, 3);
    EXPECT_EQ(game.history, history);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("written.vqr"));
    writeSavedGame(path, SavedGame{735, 1001, 3, history});
    // Writing the values that were read must reproduce the fixture byte for byte.
    EXPECT_EQ(test::readFile(path), test::readFile(fixture("under-way.vqr")));
}

TEST(SavedGameFixtures, AGameOfTheWindowsProgramWith8BitTextOpens)
{
    const SavedGame game = readSavedGame(fixture("windows-1252.vqr"));
    EXPECT_EQ(game.secret, 42);
    EXPECT_EQ(game.level, 101);
    EXPECT_EQ(game.tries, 2);
    // The lines and their breaks, whatever the accented letters become.
    const QStringList lines = game.history.split(QStringLiteral("\r\n"));
    ASSERT_EQ(lines.size(), 6) << game.history.toStdString();
    EXPECT_EQ(lines[0], QString());
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("Partie gagn")));
    EXPECT_TRUE(lines[1].endsWith(QStringLiteral("e en 4 coups")));
    EXPECT_EQ(lines[2], QString());
    EXPECT_TRUE(lines[3].startsWith(QStringLiteral("Nouvelle partie commenc")));
    EXPECT_TRUE(lines[4].startsWith(QStringLiteral("60 est trop ")));
    EXPECT_EQ(lines[5], QStringLiteral("50 est trop petit."));
}

TEST(SavedGameFixtures, AGameOfTheWindowsProgramIsWrittenBackByteForByte)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("written.vqr"));
    // The 8-bit history read from the fixture must be written back in the same bytes, not turned
    // into UTF-8.
    writeSavedGame(path, readSavedGame(fixture("windows-1252.vqr")));
    EXPECT_EQ(test::readFile(path), test::readFile(fixture("windows-1252.vqr")));
}

TEST(SavedGameFile, FilesThatCannotBeReadOrWritten)
{
    QTemporaryDir dir;
    // A plain file, used below as if it were a folder.
    test::writeFile(dir.filePath(QStringLiteral("plain")), "x");
    struct Case {
        const char* name;
        std::function<void()> action;
        int failure;
    };
    const SavedGame game{6, 11, 2, QStringLiteral("h")};
    // Each kind of bad path gets its own code: a missing file differs from a missing folder, a
    // folder given as the file gives kPathFileAccess, and a path through a plain file counts as a
    // missing folder.
    const Case cases[] = {
        {"read a missing file", [&] { readSavedGame(dir.filePath(QStringLiteral("none.vqr"))); },
         err::kFileNotFound},
        {"read a folder", [&] { readSavedGame(dir.path()); }, err::kPathFileAccess},
        {"read in a missing folder",
         [&] { readSavedGame(dir.filePath(QStringLiteral("no/such.vqr"))); }, err::kPathNotFound},
        {"write in a missing folder",
         [&] { writeSavedGame(dir.filePath(QStringLiteral("no/such.vqr")), game); },
         err::kPathNotFound},
        {"write under a plain file",
         [&] { writeSavedGame(dir.filePath(QStringLiteral("plain/x.vqr")), game); },
         err::kPathNotFound},
        {"write over a folder", [&] { writeSavedGame(dir.path(), game); }, err::kPathFileAccess},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(failureOf(c.action), c.failure);
    }
}

}  // namespace
}  // namespace quarlo
