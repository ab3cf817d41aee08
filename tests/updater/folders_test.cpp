// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Vexa
// The work folder beside the program, the swap, and the clean-up at the next start.
#include "releases.h"
#include "support/fixtures.h"
#include "updater/failure.h"
#include "updater/folders.h"
#include "updater/gamerun.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace quarlo {
namespace {

using updater::UpdateFailure;
using updater::UpdateFolders;
using Kind = UpdateFailure::Kind;

// A parent folder holding the program folder "game" of version `version`.
class Install {
public:
    // folders is built from m_dir's path, which works because m_dir is declared first and so is
    // constructed first.
    Install() : folders(m_dir.filePath(QStringLiteral("game"))) { writeProgram(folders.program, "2.0.1"); }

    // Writes the files that checkRunnable looks for: an executable game script, an executable
    // Update.exe, a .lng file under Langues, Update.cfg and version.txt; the tests also call it on
    // staged() without making that folder first.
    static void writeProgram(const QString& folder, const QByteArray& version)
    {
        const auto executable = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
        test::writeFile(folder + "/quarlo", test::gameScript(version));
        QFile(folder + "/quarlo").setPermissions(executable);
        test::writeFile(folder + "/Update.exe", "#!/bin/sh\n");
        QFile(folder + "/Update.exe").setPermissions(executable);
        test::writeFile(folder + "/Langues/English.lng", "[Vexa - Quarlo - Main]\r\n");
        test::writeFile(folder + "/Update.cfg", "url=http://127.0.0.1:9/latest.txt\r\nfile=version.txt\r\n");
        test::writeFile(folder + "/version.txt", "ver=" + version + "\r\n");
    }
    // Returns the raw bytes with their line end, as "ver=2.0.1\r\n", which is the form the tests
    // compare against.
    QByteArray programVersion() const { return test::readFile(folders.program + "/version.txt"); }
    QStringList beside() const
    {
        // When the program folder is the only sibling left, no work folder and no parked folder
        // remain.
        return QDir(m_dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    }

    // Must stay declared before folders, since folders' initializer reads it.
    QTemporaryDir m_dir;
    UpdateFolders folders;
};

// Another process that holds the work folder's lock, as a running updater does.
class LockHolder {
public:
    explicit LockHolder(const QString& folder)
    {
        // -o: the lock stays with flock itself, not with the command it runs, which
        // runs only once the lock is taken, says so, and waits for its input to end.
        m_process.start(QStringLiteral("flock"),
                        {QStringLiteral("-xo"), folder, QStringLiteral("sh"), QStringLiteral("-c"),
                         QStringLiteral("echo locked; read line")});
        // Returns once the line "locked" can be read, meaning the lock is taken; if the process
        // ends first, waitForReadyRead fails and the loop stops too.
        while (!m_process.canReadLine() && m_process.waitForReadyRead(-1)) {
        }
    }
    ~LockHolder()
    {
        // Closing stdin ends the shell's read; the shell exits and flock releases the lock, so the
        // next statements see the folder free.
        m_process.closeWriteChannel();
        m_process.waitForFinished(-1);
    }
    static bool held(const QString& folder)
    {
        // Probes with a non-blocking exclusive flock on a new descriptor: if the probe fails,
        // another process holds the lock; if it succeeds, closing the descriptor frees the lock
        // again; a folder that cannot be opened counts as not held.
        const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY);
        const bool locked = fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) != 0;
        if (fd >= 0)
            ::close(fd);
        return locked;
    }

private:
    QProcess m_process;
};

TEST(UpdateFolders, TheWorkFolderIsAHiddenSiblingOfTheProgramFolder)
{
    // The trailing slash is dropped; the work folder is ".<name>.update" in the same parent, and
    // the staged folder is "new" inside it.
    const UpdateFolders folders(QStringLiteral("/games/quarlo/"));
    EXPECT_EQ(folders.program, "/games/quarlo");
    EXPECT_EQ(folders.work, "/games/.quarlo.update");
    EXPECT_EQ(folders.staged(), "/games/.quarlo.update/new");
}

TEST(FinishInterruptedUpdate, EveryLeftoverEndsWithAWorkingProgramAndNoWorkFolder)
{
    struct Case {
        const char* when;
        std::function<void(Install&)> leave;
        QByteArray version;  // in the program folder afterwards
    };
    // Each case leaves the state of one interrupted step; afterwards the program folder must hold
    // the version given, and it must be the parent's only entry.
    const QList<Case> cases{
        {"nothing was left", [](Install&) {}, "ver=2.0.1\r\n"},
        {"killed while downloading",
         [](Install& i) { test::writeFile(i.folders.work + "/quarlo-2.0.2.tar.xz", "part"); },
         "ver=2.0.1\r\n"},
        {"killed while unpacking",
         [](Install& i) { test::writeFile(i.folders.staged() + "/Langues/English.lng", "x"); },
         "ver=2.0.1\r\n"},
        {"killed right after the exchange",
         [](Install& i) {
             Install::writeProgram(i.folders.staged(), "2.0.2");
             // After the exchange the program folder holds 2.0.2 and the staged folder holds the
             // old 2.0.1, so the clean-up must keep 2.0.2 and discard the rest.
             updater::swapIn(i.folders);
         },
         "ver=2.0.2\r\n"},
        {"killed between the two renames of a swap without exchange",
         [](Install& i) {
             QDir().mkpath(i.folders.work);
             // Leaves no program folder at all, only parked(); the clean-up has to bring that back
             // as the program, ending at 2.0.1.
             QDir().rename(i.folders.program, i.folders.parked());
         },
         "ver=2.0.1\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.when);
        Install install;
        c.leave(install);
        updater::finishInterruptedUpdate(install.folders.program);
        EXPECT_EQ(install.programVersion(), c.version);
        EXPECT_EQ(install.beside(), QStringList{"game"});
    }
}

TEST(FinishInterruptedUpdate, LeavesAloneTheFolderOfAnUpdaterStillAtWork)
{
    Install install;
    test::writeFile(install.folders.staged() + "/quarlo", "new");
    {
        // While another process holds the lock, the clean-up must leave the staged file alone;
        // once the lock is released, the second call removes the whole work folder.
        LockHolder updater(install.folders.work);
        ASSERT_TRUE(LockHolder::held(install.folders.work));
        updater::finishInterruptedUpdate(install.folders.program);
        EXPECT_TRUE(QFileInfo::exists(install.folders.staged() + "/quarlo"));
    }
    updater::finishInterruptedUpdate(install.folders.program);
    EXPECT_EQ(install.beside(), QStringList{"game"});
}

TEST(FinishInterruptedUpdate, ALinkInPlaceOfTheWorkFolderGoesButNotWhereItLeads)
{
    Install install;
    QTemporaryDir elsewhere;
    test::writeFile(elsewhere.filePath("precious"), "keep");
    // The work folder's name is a symlink to another folder: the clean-up removes the link itself,
    // and the file where it points must survive.
    ASSERT_TRUE(QFile::link(elsewhere.path(), install.folders.work));
    updater::finishInterruptedUpdate(install.folders.program);
    EXPECT_EQ(install.beside(), QStringList{"game"});
    EXPECT_EQ(test::readFile(elsewhere.filePath("precious")), "keep");
}

TEST(WorkFolder, OneUpdaterAtATimeAndNothingLeftAfterIt)
{
    Install install;
    {
        // The first WorkFolder makes and holds the folder; a second one in the same process is
        // refused as Busy without touching the first one's files, and leaving the scope removes
        // everything.
        const updater::WorkFolder work(install.folders);
        EXPECT_TRUE(QFileInfo(work.path()).isDir());
        test::writeFile(work.path() + "/new/quarlo", "x");
        try {
            const updater::WorkFolder second(install.folders);
            FAIL() << "a second updater got the work folder";
        } catch (const UpdateFailure& failure) {
            EXPECT_EQ(failure.kind(), Kind::Busy);
        }
        EXPECT_TRUE(QFileInfo::exists(work.path() + "/new/quarlo"));
    }
    EXPECT_EQ(install.beside(), QStringList{"game"});
}

TEST(SwapIn, ExchangesTheFoldersWhole)
{
    Install install;
    const updater::WorkFolder work(install.folders);
    Install::writeProgram(install.folders.staged(), "2.0.2");
    // Afterwards the staged folder holds the old 2.0.1, which shows that the folders were
    // exchanged whole rather than the new files copied over.
    updater::swapIn(install.folders);
    EXPECT_EQ(install.programVersion(), "ver=2.0.2\r\n");
    EXPECT_EQ(test::readFile(install.folders.staged() + "/version.txt"), "ver=2.0.1\r\n");
}

TEST(CheckRunnable, WantsAnExecutableGameAndTheExpectedVersion)
{
    struct Case {
        const char* why;
        std::function<void(const QString&)> spoil;
        bool runnable;
    };
    const QList<Case> cases{
        {"as released", [](const QString&) {}, true},
        {"no game", [](const QString& f) { QFile::remove(f + "/quarlo"); }, false},
        {"game not executable",
         [](const QString& f) { QFile(f + "/quarlo").setPermissions(QFile::ReadOwner); }, false},
        {"game is a link",
         [](const QString& f) {
             QFile::rename(f + "/quarlo", f + "/real");
             QFile::link(f + "/real", f + "/quarlo");
         },
         false},
        {"another version", [](const QString& f) { test::writeFile(f + "/version.txt", "ver=2.0.3"); },
         false},
        {"no version file", [](const QString& f) { QFile::remove(f + "/version.txt"); }, false},
        {"no Update.cfg", [](const QString& f) { QFile::remove(f + "/Update.cfg"); }, false},
        {"no updater", [](const QString& f) { QFile::remove(f + "/Update.exe"); }, false},
        {"updater not executable",
         [](const QString& f) { QFile(f + "/Update.exe").setPermissions(QFile::ReadOwner); }, false},
        {"no language folder", [](const QString& f) { QDir(f + "/Langues").removeRecursively(); },
         false},
        {"a language folder without language files",
         [](const QString& f) { QFile::rename(f + "/Langues/English.lng", f + "/Langues/English.txt"); },
         false},
        {"the game says another version",
         [](const QString& f) { test::writeFile(f + "/quarlo", test::gameScript("2.0.3")); }, false},
        {"the game says a version with more parts that are zero",
         [](const QString& f) { test::writeFile(f + "/quarlo", test::gameScript("2.0.2.0")); }, true},
        {"the game says nothing",
         [](const QString& f) { test::writeFile(f + "/quarlo", "#!/bin/sh\nexit 0\n"); }, false},
        {"the game crashes at start",
         [](const QString& f) {
             test::writeFile(f + "/quarlo", "#!/bin/sh\nkill -SEGV $$\n");
         },
         false},
        {"the game answers, then fails",
         [](const QString& f) {
             test::writeFile(f + "/quarlo", "#!/bin/sh\necho 'Quarlo 2.0.2'\nexit 3\n");
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        QTemporaryDir dir;
        Install::writeProgram(dir.path(), "2.0.2");
        c.spoil(dir.path());
        try {
            // A failure of any kind other than NotRunnable is checked by the EXPECT_EQ below, and
            // any other exception leaves the test.
            updater::checkRunnable(dir.path(), {2, 0, 2});
            EXPECT_TRUE(c.runnable);
        } catch (const UpdateFailure& failure) {
            EXPECT_FALSE(c.runnable);
            EXPECT_EQ(failure.kind(), Kind::NotRunnable);
        }
    }
}

// A game that misbehaves when checked is ended with every child it started, and
// the check keeps no more than a few KiB of what it says.
TEST(RunGame, EndsTheWholeGroupAndKeepsOnlyTheFirstLine)
{
    using End = updater::GameRun::End;
    struct Case {
        const char* why;
        QByteArray script;
        bool cancel;
        End end;
        QByteArray firstLine;
    };
    // "ends, its child holding the output": a background sleep keeps stdout open, yet the run ends
    // as Exited; "one endless line" keeps exactly kMaxGameOutput bytes as its first line.
    const QList<Case> cases{
        {"answers and ends", "echo 'Quarlo 2.0.2'\necho 'Copyright'\n", false, End::Exited,
         "Quarlo 2.0.2"},
        {"prints without end", "echo 'Quarlo 2.0.2'\nexec yes\n", false, End::TooTalkative,
         "Quarlo 2.0.2"},
        {"one endless line", "exec yes x | tr -d '\\n'\n", false, End::TooTalkative,
         QByteArray(updater::kMaxGameOutput, 'x')},
        {"hangs", "echo 'Quarlo 2.0.2'\nexec sleep 1000\n", false, End::TimedOut, "Quarlo 2.0.2"},
        {"ends, its child holding the output", "sleep 1000 &\necho 'Quarlo 2.0.2'\n", false,
         End::Exited, "Quarlo 2.0.2"},
        {"cancelled while it hangs", "exec sleep 1000\n", true, End::Cancelled, ""},
        {"dies of a signal", "kill -SEGV $$\n", false, End::Signalled, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        QTemporaryDir dir;
        const QString pidFile = dir.filePath("child.pid");
        // Every game starts a child first, which must not outlive the check.
        test::writeFile(dir.filePath("quarlo"), "#!/bin/sh\nsleep 1000 &\necho $! > '"
                                                    + QFile::encodeName(pidFile) + "'\n" + c.script);
        QFile(dir.filePath("quarlo")).setPermissions(QFile::ReadOwner | QFile::ExeOwner);
        const updater::GameRun run = updater::runGame(dir.path(), dir.filePath("quarlo"),
                                                      "--version", 2, [&] {
                                                          // Cancel answers yes only in the cancel case, and
                                                          // only once the pid file has content, so the game
                                                          // has started before it is cancelled.
                                                          return c.cancel && QFileInfo(pidFile).size() > 0;
                                                      });
        EXPECT_EQ(run.end, c.end);
        EXPECT_EQ(run.firstLine, c.firstLine);
        const QByteArray child = test::readFile(pidFile).trimmed();
        ASSERT_FALSE(child.isEmpty());
        // Ended: gone once whoever adopted it has reaped it.
        QByteArray state;
        // Polls up to 500 times, 10 ms apart: waitpid reaps the child if this process adopted it,
        // and a missing /proc entry or a zombie state counts as ended.
        for (int i = 0; i < 500; ++i) {
            ::waitpid(child.toInt(), nullptr, WNOHANG);
            state = test::readFile("/proc/" + child + "/stat");
            // In /proc/<pid>/stat the state follows the command name's closing parenthesis, so ")
            // Z " marks a zombie.
            if (state.isEmpty() || state.contains(") Z "))
                break;
            ::usleep(10000);
        }
        EXPECT_TRUE(state.isEmpty() || state.contains(") Z ")) << state.constData();
    }
}

// Runs `body` in a child process as the user nobody, in folders that nobody owns
// (`owned`, when given): what a player who is not root meets. False when the child
// failed.
bool asNobody(const QString& owned, const std::function<bool()>& body)
{
    QProcess chown;
    if (!owned.isEmpty()) {
        // Hands the tree to user and group 65534, the same ids that the child switches to below,
        // so the child owns it.
        chown.start(QStringLiteral("chown"), {QStringLiteral("-R"), QStringLiteral("65534:65534"), owned});
        if (!chown.waitForFinished(-1) || chown.exitCode() != 0)
            return false;
    }
    const pid_t child = ::fork();
    if (child == 0) {
        // setgid comes before setuid, because once the user id is dropped the process may no
        // longer change its group.
        const bool ok = ::setgid(65534) == 0 && ::setuid(65534) == 0 && body();
        ::_exit(ok ? 0 : 1);
    }
    int status = 0;
    // True only when the fork worked and the child exited normally with 0; death by a signal
    // counts as failure.
    return child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status)
        && WEXITSTATUS(status) == 0;
}

TEST(FinishInterruptedUpdate, ReadOnlyFoldersOfTheOldProgramGoToo)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to act as another user";
    Install install;
    // The old program after the exchange: a read-only program folder holding a
    // read-only folder that the player made.
    Install::writeProgram(install.folders.staged(), "2.0.1");
    test::writeFile(install.folders.staged() + "/Saves/game.vqr", "saved");
    const QString parent = QFileInfo(install.folders.work).path();
    // As nobody, the old program and the player's Saves folder are made read-only 0555; the
    // clean-up must still remove the work folder, and the body's answer comes back through the
    // exit code.
    ASSERT_TRUE(asNobody(parent, [&] {
        ::chmod(QFile::encodeName(install.folders.staged() + "/Saves").constData(), 0555);
        ::chmod(QFile::encodeName(install.folders.staged()).constData(), 0555);
        updater::finishInterruptedUpdate(install.folders.program);
        return !QFileInfo::exists(install.folders.work);
    }));
    EXPECT_EQ(install.beside(), QStringList{"game"});
}

// A leftover that the clean-up cannot remove (here a file made immutable) is not a
// running updater: the player is told which folder to remove, not "busy" forever.
TEST(WorkFolder, ALeftoverThatCannotBeRemovedIsToldApartFromARunningUpdater)
{
    Install install;
    // An immutable file inside the staged folder makes the work folder impossible to empty.
    const QString stuck = install.folders.staged() + "/stuck";
    test::writeFile(stuck, "x");
    QProcess chattr;
    chattr.start(QStringLiteral("chattr"), {QStringLiteral("+i"), stuck});
    if (!chattr.waitForFinished(-1) || chattr.exitCode() != 0)
        GTEST_SKIP() << "cannot make a file immutable here (needs root and ext4)";
    // Lifts immutability again at the end of the test, or the temporary folder could not be
    // removed.
    const auto undo = qScopeGuard([&] {
        QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), stuck});
    });
    try {
        const updater::WorkFolder work(install.folders);
        FAIL() << "took a folder it could not empty";
    } catch (const UpdateFailure& failure) {
        // Without a lock holder the leftover is reported as Stale, with the work folder's path as
        // the detail; with the lock held further down, the same state gives Busy.
        EXPECT_EQ(failure.kind(), Kind::Stale);
        EXPECT_EQ(failure.detail(), install.folders.work);
    }
    {
        LockHolder updater(install.folders.work);
        ASSERT_TRUE(LockHolder::held(install.folders.work));
        try {
            const updater::WorkFolder work(install.folders);
            FAIL() << "ran beside another updater";
        } catch (const UpdateFailure& failure) {
            EXPECT_EQ(failure.kind(), Kind::Busy);
        }
    }
}

TEST(CarryOverPlayersFiles, TakesWhatThePlayerAddedAndKeepsWhatTheReleaseShips)
{
    Install install;
    const QString& old = install.folders.program;
    const QString staged = install.folders.staged();
    Install::writeProgram(staged, "2.0.2");
    test::writeFile(old + "/Langues/English.lng", "the player's edit");
    test::writeFile(old + "/Langues/Klingon.lng", "[Vexa - Quarlo - Main]");
    test::writeFile(old + "/Langues/notes.txt", "not a language file");
    QFile::link(old + "/Langues/Klingon.lng", old + "/Langues/Linked.lng");
    test::writeFile(old + "/evening.vqr", "saved game");
    test::writeFile(old + "/erreur.txt", "report reply");
    test::writeFile(old + "/ver.tmp", "a check's download");
    test::writeFile(old + "/Saves/deep.vqr", "saved elsewhere");

    // Expected results: extra .lng files, saved games and erreur.txt are carried over; the
    // release's own English.lng wins; a non-.lng file, a linked .lng, ver.tmp and the Saves
    // subfolder are not taken.
    updater::carryOverPlayersFiles(old, staged);

    EXPECT_EQ(test::readFile(staged + "/Langues/Klingon.lng"), "[Vexa - Quarlo - Main]");
    EXPECT_EQ(test::readFile(staged + "/Langues/English.lng"), "[Vexa - Quarlo - Main]\r\n")
        << "the release's own file wins";
    EXPECT_EQ(test::readFile(staged + "/evening.vqr"), "saved game");
    EXPECT_EQ(test::readFile(staged + "/erreur.txt"), "report reply");
    for (const char* left : {"Langues/notes.txt", "Langues/Linked.lng", "ver.tmp", "Saves"})
        EXPECT_FALSE(QFileInfo::exists(staged + '/' + left)) << left;
    EXPECT_EQ(test::readFile(old + "/Langues/Klingon.lng"), "[Vexa - Quarlo - Main]")
        << "the old program stays whole until the swap";
}

// Names are the bytes on the disk: one that is not UTF-8 is copied all the same,
// and a release's saved game never replaces the player's of that name.
TEST(CarryOverPlayersFiles, SavedGamesKeepTheirBytesAndThePlayersCopyWins)
{
    Install install;
    const QString& old = install.folders.program;
    const QString staged = install.folders.staged();
    Install::writeProgram(staged, "2.0.2");
    // A name whose bytes are not valid UTF-8, written and read through raw byte paths.
    const std::string latin1 = "\xe9t\xe9.vqr";
    const QByteArray oldBytes = QFile::encodeName(old);
    // QTemporaryDir cannot remove a name that does not decode.
    const auto remove = qScopeGuard([&] {
        for (const QString& folder : {old, staged})
            ::unlink((QFile::encodeName(folder).toStdString() + '/' + latin1).c_str());
    });
    test::writeFile(old + "/evening.vqr", "the player's");
    test::writeFile(staged + "/evening.vqr", "the maker's");
    {
        std::FILE* f = std::fopen((oldBytes.toStdString() + '/' + latin1).c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fputs("summer", f);
        std::fclose(f);
    }

    // An empty result means that no file of the old program was left unreadable.
    EXPECT_TRUE(updater::carryOverPlayersFiles(old, staged).empty());

    // The player's saved game replaces the release's file of the same name.
    EXPECT_EQ(test::readFile(staged + "/evening.vqr"), "the player's");
    std::FILE* copy = std::fopen((QFile::encodeName(staged).toStdString() + '/' + latin1).c_str(), "rb");
    ASSERT_NE(copy, nullptr) << "the file with a Latin-1 name was not carried";
    // The buffer is zero-filled and larger than the six bytes read, so it ends with a terminator
    // for EXPECT_STREQ.
    char text[16] = {};
    EXPECT_EQ(std::fread(text, 1, sizeof text, copy), 6u);
    std::fclose(copy);
    EXPECT_STREQ(text, "summer");
}

// A saved game of gigabytes is copied in pieces: Cancel counts between them, and no
// half copy stays.
TEST(CarryOverPlayersFiles, CancelCountsDuringTheCopyOfALargeSavedGame)
{
    Install install;
    const QString staged = install.folders.staged();
    Install::writeProgram(staged, "2.0.2");
    QFile large(install.folders.program + "/large.vqr");
    // 40 MiB made by resize alone, large enough to be copied in more than one piece.
    ASSERT_TRUE(large.open(QIODevice::WriteOnly) && large.resize(40 * 1024 * 1024));
    large.close();
    int asked = 0;
    try {
        updater::carryOverPlayersFiles(install.folders.program, staged, [&] { return ++asked > 1; });
        FAIL() << "not cancelled";
    } catch (const UpdateFailure& failure) {
        EXPECT_EQ(failure.kind(), Kind::Cancelled);
    }
    // Two calls: the first answered no and the second yes, which stopped the copy, and the partial
    // file must then be gone.
    EXPECT_EQ(asked, 2) << "asked before each piece";
    EXPECT_FALSE(QFileInfo::exists(staged + "/large.vqr"));
}

// A saved game left by a run with sudo (root's, 0600): it cannot be read, so it is
// not copied, yet it does not stop the others; it is moved once the folders are
// exchanged, which needs no right to read it.
TEST(CarryOverPlayersFiles, AFileThePlayerCannotReadIsMovedAfterTheSwapNotLost)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to act as another user";
    Install install;
    const QString& program = install.folders.program;
    const QString staged = install.folders.staged();
    Install::writeProgram(staged, "2.0.2");
    test::writeFile(program + "/evening.vqr", "readable");
    const QString parent = QFileInfo(install.folders.work).path();
    ::chmod(QFile::encodeName(parent).constData(), 0755);
    const QString secret = program + "/sudo.vqr";
    // The body does nothing: the call only makes nobody the owner of the whole tree, before root
    // then writes sudo.vqr with mode 0600.
    ASSERT_TRUE(asNobody(parent, [&] { return true; }));  // everything nobody's
    test::writeFile(secret, "root's");                    // but this one
    ::chmod(QFile::encodeName(secret).constData(), 0600);

    ASSERT_TRUE(asNobody(QString(), [&] {
        const std::vector<std::string> unreadable = updater::carryOverPlayersFiles(program, staged);
        // As nobody, sudo.vqr is reported as unreadable while evening.vqr is still copied; after
        // the swap the staged folder holds the old program, from which the unreadable file is
        // moved across.
        if (unreadable != std::vector<std::string>{"sudo.vqr"}
            || test::readFile(staged + "/evening.vqr") != "readable")
            return false;
        updater::swapIn(install.folders);
        // Now the old program is the staged folder's.
        return updater::moveUnreadable(staged, program, unreadable).empty();
    }));
    QFile moved(program + "/sudo.vqr");
    ASSERT_TRUE(moved.open(QIODevice::ReadOnly));
    EXPECT_EQ(moved.readAll(), "root's");
    EXPECT_EQ(test::readFile(program + "/version.txt"), "ver=2.0.2\r\n");
}

// A FUSE exFAT file system, as on a memory card: no exchange of two folders, and an
// open file that is removed comes back as ".fuse_hidden...".
class ExfatMount {
public:
    ExfatMount()
    {
        // Each step that fails returns early and leaves m_mounted false, so the fixture skips; the
        // destructor undoes only the steps that worked.
        if (::geteuid() != 0 || !QFileInfo::exists(QStringLiteral("/dev/fuse")))
            return;
        const QString image = m_dir.filePath(QStringLiteral("card.img"));
        QFile file(image);
        if (!file.open(QIODevice::WriteOnly) || !file.resize(16 * 1024 * 1024))
            return;
        file.close();
        QDir(m_dir.path()).mkdir(QStringLiteral("card"));
        if (QProcess::execute(QStringLiteral("mkfs.exfat"), {image}) != 0)
            return;
        // exfat-fuse run by root mounts block devices only.
        QProcess losetup;
        losetup.start(QStringLiteral("losetup"), {QStringLiteral("-f"), QStringLiteral("--show"), image});
        if (!losetup.waitForFinished(-1) || losetup.exitCode() != 0)
            return;
        // The loop device's path, kept so that the destructor can detach it.
        m_device = QString::fromLocal8Bit(losetup.readAllStandardOutput().trimmed());
        m_mounted = QProcess::execute(QStringLiteral("mount.exfat-fuse"), {m_device, path()}) == 0;
    }
    ~ExfatMount()
    {
        if (m_mounted)
            QProcess::execute(QStringLiteral("umount"), {path()});
        if (!m_device.isEmpty())
            QProcess::execute(QStringLiteral("losetup"), {QStringLiteral("-d"), m_device});
    }
    bool mounted() const { return m_mounted; }
    QString path() const { return m_dir.filePath(QStringLiteral("card")); }

private:
    QTemporaryDir m_dir;
    QString m_device;
    bool m_mounted = false;
};

// The game 2.0.1 installed on such a card.
class OnExfat : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Skips before anything is written, since the card path exists only when the mount worked.
        if (!card.mounted())
            GTEST_SKIP() << "cannot mount exFAT through FUSE here (needs root, exfat-fuse)";
        Install::writeProgram(folders.program, "2.0.1");
    }

    ExfatMount card;
    // Built after card, since members are constructed in the order they are declared.
    const UpdateFolders folders{card.path() + "/game"};
};

TEST_F(OnExfat, AnUpdateIsRefusedBeforeAnythingIsFetched)
{
    try {
        // On this file system WorkFolder is refused with NoExchange, and the card must still hold
        // only the program folder.
        const updater::WorkFolder work(folders);
        FAIL() << "would swap with two renames";
    } catch (const UpdateFailure& failure) {
        EXPECT_EQ(failure.kind(), Kind::NoExchange);
    }
    EXPECT_EQ(QDir(card.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList{"game"});
}

TEST_F(OnExfat, TheCleanUpEndsWhereRemovedOpenFilesComeBackAsHiddenCopies)
{
    Install::writeProgram(folders.staged(), "2.0.2");
    {
        // Another process still runs a file of the old program.
        QProcess holder;
        // Keeps a file of the staged folder open in another process, so that removing it leaves a
        // hidden copy behind.
        holder.setStandardInputFile(folders.staged() + "/quarlo");
        holder.start(QStringLiteral("sleep"), {QStringLiteral("600")});
        ASSERT_TRUE(holder.waitForStarted());
        updater::finishInterruptedUpdate(folders.program);  // must return
        holder.kill();
        holder.waitForFinished();
    }
    // The staged 2.0.2 was never swapped in, so the program folder keeps 2.0.1.
    EXPECT_EQ(test::readFile(folders.program + "/version.txt"), "ver=2.0.1\r\n");
    // With nothing holding its files any more, a second clean-up removes the work folder.
    updater::finishInterruptedUpdate(folders.program);
    EXPECT_FALSE(QFileInfo::exists(folders.work)) << "gone once nothing holds its files";
}

}  // namespace
}  // namespace quarlo
