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

#include <QDeadlineTimer>
#include <QDir>
#include <QProcess>
#include <QThread>

#include <atomic>
#include <thread>

#include <sys/stat.h>

#include <gtest/gtest.h>

namespace quarlo {
namespace {

// A fixed moment handed to the book as its clock, so every win recorded through it is stamped
// alike and can be compared against PlayedGame{kNoon, tries}.
const QDateTime kNoon(QDate(2026, 12, 13), QTime(12, 0), Qt::UTC);

// Members are built in declaration order, so the config folder, program folder and scripted modal
// exist before the book and are destroyed after it.
class ScoreBookTest : public ::testing::Test {
protected:
    // Reads the scores file afresh instead of asking the book, so assertions check what actually
    // reached the disk.
    ScoreRecord record() const { return loadScores(SpecialFolder(kConfigFolder)).record; }
    QString file() const { return scoresFilePath(SpecialFolder(kConfigFolder)); }

    test::ConfigFolder config;
    test::ProgramFolder program;  // no language file: the texts are English
    // Collects each box asked for in modal.boxes and replies with whatever answer() queued.
    test::ScriptedModal modal;
    // The first function gives the folder and the second the time stamped on each win; the books
    // built inside the tests pass only the folder function.
    ScoreBook book{[] { return SpecialFolder(kConfigFolder); }, [] { return kNoon; }};
};

TEST_F(ScoreBookTest, WinsAtTheFiveLevelsAreKeptFromOneReadToTheNext)
{
    // Bound 11 maps to level index 0, so 3 tries there is that level's first win; the next win,
    // with 5 tries, beats nothing and is only Counted.
    EXPECT_EQ(book.recordWin({11, 3, {}}).outcome, WinOutcome::Record) << "the level's first win";
    EXPECT_EQ(book.recordWin({11, 5, {}}).outcome, WinOutcome::Counted);
    // Bound 100001 is the fifth level, index 4.
    EXPECT_EQ(book.recordWin({100001, 17, {}}).outcome, WinOutcome::Record);
    const ScoreRecord kept = record();
    EXPECT_EQ(kept.levels[0].won, 2);
    EXPECT_EQ(kept.levels[0].fewest, 3);
    // The last games are kept newest first, so the 5-try win stands at the front.
    EXPECT_EQ(kept.levels[0].last.first(), (PlayedGame{kNoon, 5}));
    EXPECT_EQ(kept.levels[4].won, 1);
    // A second book on the same folder loads an equal record, so both wins and both levels
    // survived the write.
    EXPECT_EQ(ScoreBook([] { return SpecialFolder(kConfigFolder); }).load().record, kept);
}

TEST_F(ScoreBookTest, AGameAtAnotherLevelOrASavedGameWonBeforeDoesNotCount)
{
    // 50 is none of the five bounds, so the win is refused before anything is written.
    EXPECT_EQ(book.recordWin({50, 3, {}}).outcome, WinOutcome::OtherLevel);
    EXPECT_FALSE(QFileInfo::exists(file())) << "nothing to write";

    const QByteArray saved(64, 'c');
    // The first win of this fingerprint counts; the fingerprint is now stored with the record.
    EXPECT_TRUE(counted(book.recordWin({101, 6, saved}).outcome));
    // Another run of the game, the same saved game won again.
    EXPECT_EQ(ScoreBook([] { return SpecialFolder(kConfigFolder); }).recordWin({101, 6, saved}).outcome,
              WinOutcome::SavedAgain);
    // Only the first of the two wins with the same fingerprint was added to level 1.
    EXPECT_EQ(record().levels[1].won, 1);
}

TEST_F(ScoreBookTest, ATroubledFileIsToldOnceAndTheRecordStartsAgain)
{
    // The header is valid but the level line stops short, which the parser reads as damaged.
    test::writeFile(file(), "Quarlo scores 1\r\nlevel 10 won");
    // Queues the reply for the single box this win should raise.
    modal.answer(box::kAnswerOk);
    // The damaged record is set aside and an empty one started, so 9 tries is level 2's first win.
    EXPECT_EQ(book.recordWin({1001, 9, {}}).outcome, WinOutcome::Record);
    ASSERT_EQ(modal.boxes.size(), 1);
    EXPECT_EQ(modal.boxes[0].title, QStringLiteral("Scores"));
    EXPECT_EQ(modal.boxes[0].style, box::kExclamation);
    EXPECT_TRUE(modal.boxes[0].prompt.contains(QStringLiteral("damaged")));
    // The prompt names the path the damaged file was moved to, whose content is compared next.
    EXPECT_TRUE(modal.boxes[0].prompt.contains(file() + QStringLiteral(".damaged")));
    EXPECT_EQ(test::readFile(file() + QStringLiteral(".damaged")), "Quarlo scores 1\r\nlevel 10 won");

    // 8 is below the 9 before, so this is another Record.
    EXPECT_EQ(book.recordWin({1001, 8, {}}).outcome, WinOutcome::Record);
    // The damaged file has already been moved away, so this load finds a readable file and raises
    // no second box.
    book.load();
    EXPECT_EQ(modal.boxes.size(), 1) << "told once";
    // Both wins at 1001 are in the restarted record.
    EXPECT_EQ(record().levels[2].won, 2);
}

// A newer version's file is the player's record: it is neither renamed nor written
// over, by a win or a reset, and no box claims that the scores start again.
TEST_F(ScoreBookTest, ANewerVersionsFileStaysWhereItIsAndNothingIsRecordedOverIt)
{
    const QByteArray newer = "Quarlo scores 3\r\nlevel 10 won 4 stars 2\r\n";
    test::writeFile(file(), newer);
    // A header version above the one this code writes is reported as Newer, not as damage.
    EXPECT_EQ(book.load().trouble, ScoresTrouble::Newer);
    // The win is refused with NewerFile so that the newer record is not written over.
    EXPECT_EQ(book.recordWin({11, 3, {}}).outcome, WinOutcome::NewerFile);
    EXPECT_EQ(book.reset().trouble, ScoresTrouble::Newer);
    // The refused win is not kept as the last win.
    EXPECT_FALSE(book.lastWin());
    EXPECT_EQ(test::readFile(file()), newer);
    // Unlike a damaged or foreign file, a newer one gets no set-aside copy.
    EXPECT_FALSE(QFileInfo::exists(file() + QStringLiteral(".newer")));
    EXPECT_TRUE(modal.boxes.isEmpty());
}

TEST_F(ScoreBookTest, ResetEmptiesEveryLevelButRemembersTheSavedGamesWon)
{
    const QByteArray saved(64, 'd');
    book.recordWin({11, 4, saved});
    book.recordWin({10001, 12, {}});
    // The record returned by reset equals what is now on disk, and every level in it is empty.
    const ScoreRecord afterReset = book.reset().record;
    EXPECT_EQ(afterReset, record());
    for (const LevelRecord& level : record().levels)
        EXPECT_EQ(level, LevelRecord());
    // The fingerprints of saved games won outlive the reset, so winning the same saved game again
    // still does not count.
    EXPECT_EQ(book.recordWin({11, 4, saved}).outcome, WinOutcome::SavedAgain);
}

// Another running game holds the lock while it reads and writes the record: a win
// here waits for it, then adds to what it wrote instead of writing over it.
TEST_F(ScoreBookTest, TwoGamesWinningAtOnceKeepBothWins)
{
    // One win at level 1 is now on disk.
    EXPECT_EQ(book.recordWin({101, 6, {}}).outcome, WinOutcome::Record);
    // What the other game writes: the record it read, with its own win at 1 to 10.
    ScoreRecord theirs = record();
    // The other game's view: what it read, plus its own win at level 0.
    theirs.addWin(0, 4, kNoon);
    const QString theirFile = config.path() + QStringLiteral("/theirs.txt");
    // Written to a separate file that the other process copies over the scores file.
    test::writeFile(theirFile, scoresText(theirs));

    // The lock file that scoresLock uses for this scores file, the one the other process takes
    // with flock.
    const QString lock = ScoresLock::lockPath(file());
    QProcess other;
    // flock holds the lock while sh runs: sh prints held, waits for a line on stdin, then copies
    // theirFile ($0) beside file() ($1) and renames it over file(), all still under the lock.
    other.setProgram(QStringLiteral("flock"));
    other.setArguments({lock, QStringLiteral("sh"), QStringLiteral("-c"),
                        QStringLiteral("echo held; read line; cp \"$0\" \"$1.new\" && mv \"$1.new\" \"$1\""),
                        theirFile, file()});
    other.start();
    // Waiting for held makes sure the lock is taken before the win here starts.
    ASSERT_TRUE(other.waitForReadyRead(10000));
    ASSERT_EQ(other.readLine().trimmed(), "held");

    // Set when recordWin returns, so the wait below also ends if the win never blocks.
    std::atomic<bool> done = false;
    // The win runs on its own thread because it is expected to block on the lock until the other
    // process lets go.
    std::thread win([&] {
        book.recordWin({101, 7, {}});
        done = true;
    });
    // Until the win here waits on the lock (the kernel lists it as blocked on the
    // lock file), or has ended without waiting.
    struct stat status{};
    // /proc/locks names each locked file by device:major:minor:inode, so the lock file's inode is
    // what identifies its lines.
    ASSERT_EQ(::stat(QFile::encodeName(lock).constData(), &status), 0);
    // Framing the number with ':' and ' ' matches the whole inode field, not a longer number that
    // ends with the same digits.
    const QByteArray inode = ':' + QByteArray::number(qulonglong(status.st_ino)) + ' ';
    // /proc/locks marks a waiter that is blocked on a lock with "->"; if the file cannot be
    // opened, the loop below falls back to the deadline.
    auto blocked = [&] {
        QFile locks(QStringLiteral("/proc/locks"));
        if (!locks.open(QIODevice::ReadOnly))
            return false;
        for (const QByteArray& line : locks.readAll().split('\n')) {
            if (line.contains("->") && line.contains(inode))
                return true;
        }
        return false;
    };
    // Waits at most ten seconds, so a kernel without /proc/locks only slows the test down.
    QDeadlineTimer deadline(10000);
    while (!done && !blocked() && !deadline.hasExpired())
        QThread::msleep(10);
    // Releases the other process, which writes its file and then drops the lock, letting the
    // blocked win go on and read it.
    other.write("go\n");
    other.closeWriteChannel();
    ASSERT_TRUE(other.waitForFinished(10000));
    // Joined only after the other process has finished, so the win here re-read the file under the
    // lock and added to it.
    win.join();
    EXPECT_EQ(record().levels[0].won, 1) << "the other game's win";
    // Its own 6-try win plus the 7-try win recorded under the lock.
    EXPECT_EQ(record().levels[1].won, 2) << "both wins here";
}

TEST(ScoreTexts, AFileWithoutTheSectionOrAKeyShowsEnglish)
{
    test::ProgramFolder program;
    // This language file has the Scores section but only two of its keys.
    program.useLanguage(QStringLiteral("Partial"),
                        "[Vexa - Quarlo - Scores]\r\nTitre=Tableau\r\nAbime=Kept as %1.\r\n");
    EXPECT_EQ(scoreText("Titre"), QStringLiteral("Tableau"));
    // A key missing from the section falls back to its English text.
    EXPECT_EQ(scoreText("Fermer"), QStringLiteral("&Close"));
    // %1 takes the argument once; the %1 inside the argument itself stays as written.
    EXPECT_EQ(scoreText("Abime", QStringLiteral("/a/%1b")), QStringLiteral("Kept as /a/%1b."));
    // A file with no Scores section at all gives the English text for every key.
    program.useLanguage(QStringLiteral("Older"), "[Vexa - Quarlo - Main]\r\nFichier=&Fichier\r\n");
    EXPECT_EQ(scoreText("Titre"), QStringLiteral("Scores"));
}

TEST(ScoreTexts, EveryShippedLanguageCarriesTheWholeSection)
{
    // QUARLO_SOURCE_DATA_DIR comes from the build and points at the source data, not at an
    // installed copy.
    const QDir dir(QStringLiteral(QUARLO_SOURCE_DATA_DIR "/Langues"));
    const QStringList files = dir.entryList({QStringLiteral("*.lng")}, QDir::Files);
    // Exactly six language files are expected; adding or removing one requires changing this
    // count.
    ASSERT_EQ(files.size(), 6);
    for (const QString& name : files) {
        // Every key that scoreText knows must be present and non-empty in every file.
        for (const QString& key : scoreTextKeys()) {
            SCOPED_TRACE(name.toStdString() + " " + key.toStdString());
            const QString text = ReadIni(dir.filePath(name), kScoresSection, key);
            EXPECT_FALSE(text.isEmpty());
            // The arguments' places are kept by every translation.
            EXPECT_EQ(text.contains(QStringLiteral("%1")),
                      QStringList({"Derniers", "Meilleurs", "Graphique", "Record", "Possible",
                                   "Abime", "Etranger"}).contains(key));
            // Only these two keys take a second argument, and a translation must keep both places.
            EXPECT_EQ(text.contains(QStringLiteral("%2")),
                      QStringList({"Graphique", "Record"}).contains(key));
        }
    }
}

}  // namespace
}  // namespace quarlo
