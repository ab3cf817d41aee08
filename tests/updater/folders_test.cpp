// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Vexa
// The work folder beside the program, the swap, and the clean-up at the next start.
#include "support/fixtures.h"
#include "updater/failure.h"
#include "updater/folders.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace quarlo {
namespace {

using updater::UpdateFailure;
using updater::UpdateFolders;
using Kind = UpdateFailure::Kind;

// A parent folder holding the program folder "game" of version `version`.
class Install {
public:
    Install() : folders(m_dir.filePath(QStringLiteral("game"))) { writeProgram(folders.program, "2.0.1"); }

    static void writeProgram(const QString& folder, const QByteArray& version)
    {
        test::writeFile(folder + "/quarlo", "#!/bin/sh\n");
        QFile(folder + "/quarlo").setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        test::writeFile(folder + "/Update.cfg", "url=http://127.0.0.1:9/latest.txt\r\nfile=version.txt\r\n");
        test::writeFile(folder + "/version.txt", "ver=" + version + "\r\n");
    }
    QByteArray programVersion() const { return test::readFile(folders.program + "/version.txt"); }
    QStringList beside() const
    {
        return QDir(m_dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    }

    QTemporaryDir m_dir;
    UpdateFolders folders;
};

// Another process that holds the work folder's lock, as a running updater does.
class LockHolder {
public:
    explicit LockHolder(const QString& folder)
    {
        // -o: the lock stays with flock itself, not with the command it runs.
        m_process.start(QStringLiteral("flock"), {QStringLiteral("-xo"), folder,
                                                  QStringLiteral("sleep"), QStringLiteral("60")});
        m_process.waitForStarted();
        // Held once a try of our own fails.
        for (int i = 0; i < 500 && !held(folder); ++i)
            QThread::msleep(10);
    }
    ~LockHolder()
    {
        m_process.kill();
        m_process.waitForFinished();
    }
    static bool held(const QString& folder)
    {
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
             updater::swapIn(i.folders);
         },
         "ver=2.0.2\r\n"},
        {"killed between the two renames of a swap without exchange",
         [](Install& i) {
             QDir().mkpath(i.folders.work);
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
    ASSERT_TRUE(QFile::link(elsewhere.path(), install.folders.work));
    updater::finishInterruptedUpdate(install.folders.program);
    EXPECT_EQ(install.beside(), QStringList{"game"});
    EXPECT_EQ(test::readFile(elsewhere.filePath("precious")), "keep");
}

TEST(WorkFolder, OneUpdaterAtATimeAndNothingLeftAfterIt)
{
    Install install;
    {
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
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        QTemporaryDir dir;
        Install::writeProgram(dir.path(), "2.0.2");
        c.spoil(dir.path());
        try {
            updater::checkRunnable(dir.path(), {2, 0, 2});
            EXPECT_TRUE(c.runnable);
        } catch (const UpdateFailure& failure) {
            EXPECT_FALSE(c.runnable);
            EXPECT_EQ(failure.kind(), Kind::NotRunnable);
        }
    }
}

}  // namespace
}  // namespace quarlo
