// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Vexa
#include "failure/failure.h"
#include "scores/scoresfile.h"
#include "support/configfolder.h"
#include "support/fixtures.h"
#include "util/files.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <csignal>
#include <functional>

#include <sys/resource.h>

namespace quarlo {
namespace {

using test::failureOf;

// A string ending in Z parses as UTC; a string that is not a valid date gives an invalid
// QDateTime.
QDateTime at(const char* iso)
{
    return QDateTime::fromString(QString::fromLatin1(iso), Qt::ISODate);
}

// A fingerprint of the 64-byte length the scores file stores; shorter ones are read as damage.
const QByteArray kFingerprint(64, 'a');

// Written out by hand: the files players have keep this form.
const QByteArray kSmallFile = "Quarlo scores 2\r\n"
                              "level 10 won 2 fewest 3 total 7\r\n"
                              "game 10 2026-12-13T14:02:11Z 4\r\n"
                              "game 10 2026-12-12T09:00:00Z 3\r\n"
                              "best 10 2026-12-12T09:00:00Z 3\r\n"
                              "best 10 2026-12-13T14:02:11Z 4\r\n"
                              "level 100000 won 1 fewest 15 total 15\r\n"
                              "game 100000 2026-01-02T03:04:05Z 15\r\n"
                              "best 100000 2026-01-02T03:04:05Z 15\r\n"
                              "saved " + kFingerprint + "\r\n";
// The same record as the first version of the file wrote it: no best games.
const QByteArray kFirstVersionFile = "Quarlo scores 1\r\n"
                                     "level 10 won 2 fewest 3 total 7\r\n"
                                     "game 10 2026-12-13T14:02:11Z 4\r\n"
                                     "game 10 2026-12-12T09:00:00Z 3\r\n"
                                     "level 100000 won 1 fewest 15 total 15\r\n"
                                     "game 100000 2026-01-02T03:04:05Z 15\r\n"
                                     "saved " + kFingerprint + "\r\n";

// Builds the record that kSmallFile spells out: index 0 is written as level 10 and index 4 as
// level 100000, the 7 total is 3 + 4, and the fingerprint of the third win is the file's saved
// line.
ScoreRecord smallRecord()
{
    ScoreRecord record;
    record.addWin(0, 3, at("2026-12-12T09:00:00Z"));
    // The later win comes out first in the game lines (newest first) but second in the best lines
    // (fewest tries first).
    record.addWin(0, 4, at("2026-12-13T14:02:11Z"));
    record.addWin(4, 15, at("2026-01-02T03:04:05Z"), kFingerprint);
    return record;
}

TEST(ScoresFile, WritesAHeaderThenEachLevelWithItsLastGames)
{
    EXPECT_EQ(scoresText(ScoreRecord()), QByteArray("Quarlo scores 2\r\n"));
    EXPECT_EQ(scoresText(smallRecord()), kSmallFile);
}

TEST(ScoresFile, EveryRecordComesBackAsItWas)
{
    // Thirteen wins per level exceed the ten kept games, so the cut lists are round-tripped too;
    // tries fall from 32767 at level 0 down to 32767 - 13 * 4 = 32715 at level 4.
    ScoreRecord full;
    for (int i = 0; i < 5; ++i) {
        for (int game = 1; game <= 13; ++game) {
            // Only games 4, 8 and 12 carry a fingerprint, since game % 4 is zero only for them.
            const QByteArray saved = game % 4 ? QByteArray()
                                              : QByteArray::number(i * 100 + game).rightJustified(64, 'f');
            full.addWin(i, 32767 - game * i, at("2026-03-04T05:06:07Z").addDays(game), saved);
        }
    }
    // An empty record, the small one and the full one must all parse back equal and without
    // trouble.
    for (const ScoreRecord& record : {ScoreRecord(), smallRecord(), full}) {
        const ParsedScores back = parseScores(scoresText(record));
        EXPECT_EQ(back.trouble, ScoresTrouble::None);
        EXPECT_EQ(back.record, record);
    }
    // Line ends of LF alone (a file edited by hand) read the same.
    EXPECT_EQ(parseScores(QByteArray(kSmallFile).replace("\r\n", "\n")).record, smallRecord());
}

// An editor often leaves the last line without its line end: the file is whole.
TEST(ScoresFile, ALastLineWithoutItsLineEndIsRead)
{
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"CR LF", kSmallFile.chopped(2)},
        {"LF", QByteArray(kSmallFile).replace("\r\n", "\n").chopped(1)},
        {"first version", kFirstVersionFile.chopped(2)},
    };
    // Each case has its final line end cut off and must still parse whole.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ParsedScores parsed = parseScores(c.bytes);
        EXPECT_EQ(parsed.trouble, ScoresTrouble::None);
        EXPECT_EQ(parsed.record, smallRecord());
    }
    // A header alone, even without its line end, is an empty record.
    const ParsedScores headerOnly = parseScores("Quarlo scores 2");
    EXPECT_EQ(headerOnly.trouble, ScoresTrouble::None);
    EXPECT_EQ(headerOnly.record, ScoreRecord());
}

TEST(ScoresFile, AFirstVersionFileGivesItsLastGamesAsTheBestKnown)
{
    // A version-1 file has no best lines, and its best games are built from the games it lists.
    EXPECT_EQ(parseScores(kFirstVersionFile).record, smallRecord());
    // Ties keep the earlier game first.
    const ParsedScores ties = parseScores("Quarlo scores 1\r\n"
                                          "level 100 won 3 fewest 5 total 16\r\n"
                                          "game 100 2026-12-13T10:00:00Z 5\r\n"
                                          "game 100 2026-12-12T10:00:00Z 6\r\n"
                                          "game 100 2026-12-11T10:00:00Z 5\r\n");
    ASSERT_EQ(ties.trouble, ScoresTrouble::None);
    EXPECT_EQ(ties.record.levels[1].best,
              (QList<PlayedGame>{{at("2026-12-11T10:00:00Z"), 5}, {at("2026-12-13T10:00:00Z"), 5},
                                 {at("2026-12-12T10:00:00Z"), 6}}));
}

TEST(ScoresFile, TellsADamagedAForeignAndANewerFileApart)
{
    // Prefixes a version-2 header, so each case tests only the lines after it.
    auto body = [](const char* lines) { return QByteArray("Quarlo scores 2\r\n") + lines; };
    // The trouble depends on the header: a missing or unrecognised header (empty aside) is
    // Foreign, a readable header with version 0, no number or bad lines is Damaged, and versions
    // above 2 are Newer; 40000 exceeds the largest count of 32767, and won times fewest (2 * 3 =
    // 6) may not exceed total (5).
    const struct {
        const char* name;
        QByteArray bytes;
        ScoresTrouble trouble;
    } cases[] = {
        {"empty", "", ScoresTrouble::Damaged},
        {"cut inside the header", "Quarlo sco", ScoresTrouble::Foreign},
        {"cut inside a line", QByteArray(kSmallFile).chopped(10), ScoresTrouble::Damaged},
        {"cut inside a game's tries", QByteArray(kSmallFile).left(kSmallFile.indexOf("15\r\nbest") + 1), ScoresTrouble::Damaged},
        {"version 0", "Quarlo scores 0\r\n", ScoresTrouble::Damaged},
        {"version not a number", "Quarlo scores one\r\n", ScoresTrouble::Damaged},
        {"unknown line", body("bonus 10 3\r\n"), ScoresTrouble::Damaged},
        {"empty line", body("\r\n"), ScoresTrouble::Damaged},
        {"unknown level", body("level 50 won 1 fewest 3 total 3\r\ngame 50 2026-12-13T14:02:11Z 3\r\n"), ScoresTrouble::Damaged},
        {"level twice", body("level 10 won 1 fewest 3 total 3\r\ngame 10 2026-12-13T14:02:11Z 3\r\n"
                             "level 10 won 1 fewest 3 total 3\r\n"), ScoresTrouble::Damaged},
        {"negative count", body("level 10 won -1 fewest 3 total 3\r\n"), ScoresTrouble::Damaged},
        {"count with a leading zero", body("level 10 won 01 fewest 3 total 3\r\ngame 10 2026-12-13T14:02:11Z 3\r\n"), ScoresTrouble::Damaged},
        {"fewest above its games", body("level 10 won 1 fewest 4 total 4\r\ngame 10 2026-12-13T14:02:11Z 3\r\n"), ScoresTrouble::Damaged},
        {"total below won times fewest", body("level 10 won 2 fewest 3 total 5\r\ngame 10 2026-12-13T14:02:11Z 3\r\ngame 10 2026-12-13T14:02:11Z 3\r\n"), ScoresTrouble::Damaged},
        {"fewer games listed than won", body("level 10 won 2 fewest 3 total 6\r\ngame 10 2026-12-13T14:02:11Z 3\r\n"), ScoresTrouble::Damaged},
        {"games without their level", body("game 10 2026-12-13T14:02:11Z 3\r\n"), ScoresTrouble::Damaged},
        {"tries beyond a game's count", body("level 10 won 1 fewest 40000 total 40000\r\ngame 10 2026-12-13T14:02:11Z 40000\r\n"), ScoresTrouble::Damaged},
        {"a date that is none", body("level 10 won 1 fewest 3 total 3\r\ngame 10 2026-13-45T14:02:11Z 3\r\n"), ScoresTrouble::Damaged},
        {"a local date", body("level 10 won 1 fewest 3 total 3\r\ngame 10 2026-12-13T14:02:11 3\r\n"), ScoresTrouble::Damaged},
        {"a short fingerprint", body("saved abc\r\n"), ScoresTrouble::Damaged},
        {"a fingerprint twice", body("saved " + kFingerprint + "\r\nsaved " + kFingerprint + "\r\n"), ScoresTrouble::Damaged},
        {"the settings file", test::writtenSettings("English", "11", true), ScoresTrouble::Foreign},
        {"a picture", QByteArray("\x89PNG\r\n\x1a\n\0\0", 10), ScoresTrouble::Foreign},
        {"a byte-order mark", "\xef\xbb\xbfQuarlo scores 1\r\n", ScoresTrouble::Foreign},
        {"best games in the first version", "Quarlo scores 1\r\nlevel 10 won 1 fewest 3 total 3\r\ngame 10 2026-12-13T14:02:11Z 3\r\nbest 10 2026-12-13T14:02:11Z 3\r\n", ScoresTrouble::Damaged},
        {"best games missing", body("level 10 won 1 fewest 3 total 3\r\ngame 10 2026-12-13T14:02:11Z 3\r\n"), ScoresTrouble::Damaged},
        {"best games out of order", body("level 10 won 2 fewest 3 total 7\r\ngame 10 2026-12-13T14:02:11Z 4\r\ngame 10 2026-12-12T09:00:00Z 3\r\n"
                                         "best 10 2026-12-13T14:02:11Z 4\r\nbest 10 2026-12-12T09:00:00Z 3\r\n"), ScoresTrouble::Damaged},
        {"version 3", "Quarlo scores 3\r\nlevel 10 stars 5\r\n", ScoresTrouble::Newer},
        {"version 10", "Quarlo scores 10\r\n", ScoresTrouble::Newer},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ParsedScores parsed = parseScores(c.bytes);
        EXPECT_EQ(parsed.trouble, c.trouble);
        // Whatever the trouble, nothing partly read survives: the record is always empty.
        EXPECT_EQ(parsed.record, ScoreRecord());
    }
}

class ScoresFileTest : public ::testing::Test {
protected:
    QString folder() const { return SpecialFolder(kConfigFolder); }
    QString file() const { return scoresFilePath(folder()); }
    QStringList vexaFolder() const
    {
        // Hidden files are listed too, so a left-over temporary or a set-aside copy would show up.
        return QDir(config.path() + QStringLiteral("/Vexa")).entryList(QDir::Files | QDir::Hidden);
    }

    test::ConfigFolder config;
};

TEST_F(ScoresFileTest, LiesBesideTheSettingsInAFileOfItsOwn)
{
    // Same folder as the settings file, but a different file.
    EXPECT_EQ(QFileInfo(file()).path(), QFileInfo(config.settingsFile()).path());
    EXPECT_NE(file(), config.settingsFile());
    // No folder gives no path.
    EXPECT_TRUE(scoresFilePath(QString()).isEmpty());
}

TEST_F(ScoresFileTest, NoFileIsAnEmptyRecordAndASaveCreatesItsFolder)
{
    // Loading with no file gives an empty record, reports no trouble, and does not create the Vexa
    // folder.
    const LoadedScores none = loadScores(folder());
    EXPECT_EQ(none.record, ScoreRecord());
    EXPECT_EQ(none.trouble, ScoresTrouble::None);
    EXPECT_FALSE(QFileInfo::exists(config.path() + QStringLiteral("/Vexa")));

    // Saving creates the missing folder and writes exactly the hand-written form.
    saveScores(smallRecord(), folder());
    EXPECT_EQ(test::readFile(file()), kSmallFile);
    EXPECT_EQ(loadScores(folder()).record, smallRecord());
    // Saving with no folder fails with kPathNotFound, as reported by failureOf.
    EXPECT_EQ(failureOf([] { saveScores(ScoreRecord(), QString()); }), err::kPathNotFound);
}

TEST_F(ScoresFileTest, ATroubledFileIsSetAsideWholeUnderASuffixThatTellsWhy)
{
    // A cut line is damage; a settings-style header and 2 MiB of 'x' are both foreign.
    const struct {
        QByteArray bytes;
        ScoresTrouble trouble;
        const char* suffix;
    } cases[] = {
        {"Quarlo scores 1\r\nlevel 10 won", ScoresTrouble::Damaged, ".damaged"},
        {"[Vexa - Quarlo v2.0 - Config]\r\n", ScoresTrouble::Foreign, ".foreign"},
        {QByteArray(2 * 1024 * 1024, 'x'), ScoresTrouble::Foreign, ".foreign"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.suffix);
        // Emptied for each case, so the suffix never has to step past an earlier copy.
        QDir(config.path() + QStringLiteral("/Vexa")).removeRecursively();
        test::writeFile(file(), c.bytes);
        const LoadedScores loaded = loadScores(folder());
        EXPECT_EQ(loaded.trouble, c.trouble);
        EXPECT_EQ(loaded.record, ScoreRecord());
        // The file is moved aside rather than copied: its content is intact and nothing is left at
        // the original path.
        EXPECT_EQ(loaded.setAsidePath, file() + QString::fromLatin1(c.suffix));
        EXPECT_EQ(test::readFile(loaded.setAsidePath), c.bytes) << "kept byte for byte";
        EXPECT_FALSE(QFileInfo::exists(file()));
        // Told once: the next load finds no file.
        EXPECT_EQ(loadScores(folder()).trouble, ScoresTrouble::None);
    }
}

TEST_F(ScoresFileTest, ANewerVersionsFileIsLeftWhereItIs)
{
    const QByteArray newer = "Quarlo scores 3\r\nlevel 10 stars 5\r\n";
    test::writeFile(file(), newer);
    // Loaded twice, the newer file gives the same answer each time, because nothing moves it.
    for (int load = 0; load < 2; ++load) {
        const LoadedScores loaded = loadScores(folder());
        EXPECT_EQ(loaded.trouble, ScoresTrouble::Newer);
        EXPECT_EQ(loaded.record, ScoreRecord());
        EXPECT_TRUE(loaded.setAsidePath.isEmpty());
    }
    EXPECT_EQ(test::readFile(file()), newer);
    // The folder still holds only the scores file, with no copy beside it.
    EXPECT_EQ(vexaFolder(), QStringList{QFileInfo(file()).fileName()});
}

TEST_F(ScoresFileTest, AFileSetAsideBeforeIsNeverOverwritten)
{
    // Both earlier copies are taken, so the next free name is .damaged-3, and neither older copy
    // is touched.
    test::writeFile(file() + QStringLiteral(".damaged"), "first");
    test::writeFile(file() + QStringLiteral(".damaged-2"), "second");
    test::writeFile(file(), "Quarlo scores 1\r\nlevel");
    EXPECT_EQ(loadScores(folder()).setAsidePath, file() + QStringLiteral(".damaged-3"));
    EXPECT_EQ(test::readFile(file() + QStringLiteral(".damaged")), "first");
    EXPECT_EQ(test::readFile(file() + QStringLiteral(".damaged-2")), "second");
    EXPECT_EQ(test::readFile(file() + QStringLiteral(".damaged-3")), "Quarlo scores 1\r\nlevel");
}

TEST_F(ScoresFileTest, AFileThatCannotBeReadIsLeftWhereItIs)
{
    saveScores(smallRecord(), folder());
    // The owner may write the file but not read it.
    QFile::setPermissions(file(), QFile::WriteOwner);
    int failure = 0;
    {
        test::OrdinaryUserFiles ordinaryUser;
        // Run as an ordinary user, the load fails with a permission error instead of treating the
        // unreadable file as damaged.
        failure = failureOf([this] { loadScores(folder()); });
    }
    // Read permission is restored before the checks below read the file.
    QFile::setPermissions(file(), QFile::ReadOwner | QFile::WriteOwner);
    EXPECT_EQ(failure, err::kPermissionDenied);
    EXPECT_EQ(test::readFile(file()), kSmallFile);
    EXPECT_EQ(vexaFolder(), QStringList{QFileInfo(file()).fileName()});
}

// The ways a save fails that a player meets: a folder that may not be written, and a
// disk that fills up half-way through the new content.
TEST_F(ScoresFileTest, AFailedSaveLeavesTheOldFileAsItWas)
{
    // Eight more wins at level 1 make the new content differ from kSmallFile, so an unchanged file
    // shows that nothing of the save got through.
    ScoreRecord larger = smallRecord();
    for (int game = 0; game < 8; ++game)
        larger.addWin(1, 6, at("2026-12-14T10:00:00Z"));
    const struct {
        const char* name;
        std::function<int()> save;
        int failure;
    } cases[] = {
        {"read-only folder",
         [&] {
             // A read-only file too: neither replaced nor rewritten in place.
             QFile::setPermissions(file(), QFile::ReadOwner);
             int failure = 0;
             {
                 // Both the folder and the file are made read-only, so the save can neither create
                 // a temporary beside the file nor rewrite the file in place.
                 test::ReadOnlyFolder readOnly(config.path() + QStringLiteral("/Vexa"));
                 EXPECT_TRUE(readOnly.active());
                 test::OrdinaryUserFiles ordinaryUser;
                 failure = failureOf([&] { saveScores(larger, folder()); });
             }
             // Back as its owner: the ordinary user may not change the file's mode.
             QFile::setPermissions(file(), QFile::ReadOwner | QFile::WriteOwner);
             return failure;
         },
         err::kPermissionDenied},
        {"disk full half-way",
         [&] {
             // Files may not grow beyond 100 bytes for a moment.
             struct rlimit previous;
             EXPECT_EQ(::getrlimit(RLIMIT_FSIZE, &previous), 0);
             // SIGXFSZ is ignored so that writing past the limit fails with an error instead of
             // ending the process.
             const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
             struct rlimit small = previous;
             // 100 bytes is less than the content to be written, so the write stops part-way.
             small.rlim_cur = 100;
             EXPECT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
             const int failure = failureOf([&] { saveScores(larger, folder()); });
             ::setrlimit(RLIMIT_FSIZE, &previous);
             std::signal(SIGXFSZ, previousHandler);
             return failure;
         },
         err::kDeviceIo},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a freshly saved small file, which the failed save must leave byte
        // for byte.
        saveScores(smallRecord(), folder());
        EXPECT_EQ(c.save(), c.failure);
        EXPECT_EQ(test::readFile(file()), kSmallFile);
        EXPECT_EQ(vexaFolder(), QStringList{QFileInfo(file()).fileName()}) << "no temporary left";
    }
}

}  // namespace
}  // namespace quarlo
