// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Vexa
#include "util/fileholders.h"
#include "util/files.h"
#include "support/configfolder.h"
#include "support/fixtures.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace quarlo {
namespace {

// The kernel's quick answer and the scan of every process agree on every kind of
// holder; where the kernel cannot be asked, the scan alone answers.
TEST(FileHolders, TheLeaseAndTheScanAgree)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("held.cfg"));
    test::writeFile(path, "content\r\n");
    const QString fifo = dir.filePath(QStringLiteral("pipe"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);

    enum class Holder { None, ChildReads, ChildAppends, OnlyUs };
    struct Case {
        const char* name;
        QString path;
        Holder holder;
        bool held;
        bool leaseAnswers;
    } cases[] = {
        {"free", path, Holder::None, false, true},
        {"a child reads it", path, Holder::ChildReads, true, true},
        {"a child appends to it", path, Holder::ChildAppends, true, true},
        {"only we hold it", path, Holder::OnlyUs, false, false},
        {"a folder", dir.path(), Holder::None, false, true},
        {"missing", dir.filePath(QStringLiteral("missing")), Holder::None, false, false},
        {"a pipe", fifo, Holder::None, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<test::HeldByChild> child;
        QFile own(c.path);
        if (c.holder == Holder::ChildReads || c.holder == Holder::ChildAppends)
            child = std::make_unique<test::HeldByChild>(
                c.path, c.holder == Holder::ChildReads ? test::HeldByChild::Mode::Read
                                                       : test::HeldByChild::Mode::Append);
        if (c.holder == Holder::OnlyUs) {
            ASSERT_TRUE(own.open(QIODevice::ReadOnly));
        }

        const std::optional<bool> lease = heldByLease(c.path);
        EXPECT_EQ(lease.has_value(), c.leaseAnswers);
        if (lease) {
            EXPECT_EQ(*lease, heldByScan(c.path));
        }
        EXPECT_EQ(heldByScan(c.path), c.held);
        EXPECT_EQ(heldByAnotherProcess(c.path), c.held);
    }
    EXPECT_EQ(test::readFile(path), QByteArray("content\r\n")) << "the file is left untouched";
}

// Whether a child of this process may drop root's rights (a container may forbid it).
bool canBecomeOrdinaryUser()
{
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(test::becomeOrdinaryUser() ? 0 : 1);
    int status = 0;
    return child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status)
        && WEXITSTATUS(status) == 0;
}

// A file this process may read but does not own, and that no process holds: one
// made here, owned by root, when the tests run as root (the answers are then asked
// as an ordinary user); else one of the system's own. Empty when there is none.
QString fileOfAnotherUser(const QTemporaryDir& dir)
{
    if (::geteuid() == 0) {
        if (!canBecomeOrdinaryUser())
            return {};
        const QString path = dir.filePath(QStringLiteral("Update.cfg"));
        test::writeFile(path, "http://127.0.0.1/latest.txt\r\n");
        QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                              | QFile::ReadOther | QFile::ExeOther);
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther);
        return path;
    }
    for (const char* candidate : {"/etc/debian_version", "/usr/share/common-licenses/GPL-3"}) {
        struct stat info {};
        if (::stat(candidate, &info) == 0 && S_ISREG(info.st_mode) && info.st_uid != ::geteuid()
            && ::access(candidate, R_OK) == 0)
            return QString::fromLatin1(candidate);
    }
    return {};
}

// Prints what the lease and FileLocked say of `path` when asked by an ordinary user.
[[noreturn]] void answerAsOrdinaryUser(const QString& path)
{
    if (!test::becomeOrdinaryUser()) {
        std::fputs("cannot become an ordinary user\n", stderr);
        std::_Exit(2);
    }
    const std::optional<bool> lease = heldByLease(path);
    std::fprintf(stderr, "%s; %s\n", !lease ? "no lease" : *lease ? "lease: held" : "lease: free",
                 FileLocked(path) ? "held" : "free");
    std::_Exit(0);
}

// The kernel leases a file only to its owner: for an ordinary user it refuses one on
// a file someone else owns (a system-wide install's Update.cfg, owned by root) for
// want of the right, whether or not anyone holds it. That refusal is no answer; the
// scan of the processes gives it.
TEST(FileHoldersDeathTest, AFileOfAnotherUserIsHeldOnlyWhileAProcessHoldsIt)
{
    // Forked where it stands: the holder stays this process's child.
    GTEST_FLAG_SET(death_test_style, "fast");
    QTemporaryDir dir;
    const QString path = fileOfAnotherUser(dir);
    if (path.isEmpty())
        GTEST_SKIP() << "no file of another user to read: not root and none of the system's, "
                        "or root that may not become another user";
    for (const bool held : {false, true}) {
        SCOPED_TRACE(held ? "held by another process of the user" : "free");
        std::unique_ptr<test::HeldByChild> holder;
        if (held)
            holder = std::make_unique<test::HeldByChild>(path, test::HeldByChild::Mode::Read,
                                                         test::HeldByChild::User::Ordinary);
        EXPECT_EXIT(answerAsOrdinaryUser(path), ::testing::ExitedWithCode(0),
                    held ? "no lease; held" : "no lease; free");
    }
}

}  // namespace
}  // namespace quarlo
