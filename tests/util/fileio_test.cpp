// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Vexa
#include "util/fileio.h"

#include "failure/failure.h"
#include "support/configfolder.h"
#include "support/fixtures.h"
#include "util/textcodec.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <vector>

#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace quarlo {
namespace {

// What each fsync of this program found, while a test watches a file: the bytes of
// the file being synced, and those of the watched file at that moment.
struct Synced {
    QByteArray file, watched;
};
QString watchedFile;
std::vector<Synced> synced;

}  // namespace
}  // namespace quarlo

// Takes the C library's place for this program, so that a test sees when the bytes
// were forced to disk: a missing fsync shows only after a power cut otherwise.
extern "C" int fsync(int fd)
{
    using namespace quarlo;
    if (!watchedFile.isEmpty())
        synced.push_back({test::readFile(QStringLiteral("/proc/self/fd/%1").arg(fd)),
                          test::readFile(watchedFile)});
    return int(::syscall(SYS_fsync, fd));
}

namespace quarlo {
namespace {

using test::failureOf;

class FileIoTest : public ::testing::Test {
protected:
    QString path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
    QStringList entries() const
    {
        return QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System
                                          | QDir::NoDotAndDotDot);
    }
    QTemporaryDir dir;
};

TEST_F(FileIoTest, OnlyRegularFilesOfAPlausibleSizeAreRead)
{
    ASSERT_EQ(::mkfifo(QFile::encodeName(path("pipe")).constData(), 0600), 0);
    test::writeFile(path("big"), QByteArray(2048, 'x'));
    QFile::link(path("pipe"), path("link to pipe"));
    struct Case {
        const char* name;
        QString path;
        qint64 limit;
        int failure;
    } cases[] = {
        {"a pipe, which would never end", path("pipe"), kMaxFileBytes, err::kPathFileAccess},
        {"a link to a pipe", path("link to pipe"), kMaxFileBytes, err::kPathFileAccess},
        {"a device", QStringLiteral("/dev/zero"), kMaxFileBytes, err::kPathFileAccess},
        {"a folder", dir.path(), kMaxFileBytes, err::kPathFileAccess},
        {"larger than the limit", path("big"), 2047, err::kPathFileAccess},
        {"missing", path("missing"), kMaxFileBytes, err::kFileNotFound},
        {"in a missing folder", path("none/missing"), kMaxFileBytes, err::kPathNotFound},
        {"just at the limit", path("big"), 2048, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(failureOf([&] { readFile(c.path, c.limit); }), c.failure);
    }
}

// A file is read in one go at the size it gives; one that says less (as the kernel's
// own files, which say 0) is read to its end all the same, within the limit.
TEST_F(FileIoTest, WholeFilesComeBackWhateverSizeTheyGive)
{
    const QByteArray content = test::patternedBytes(300 * 1024 + 7);
    test::writeFile(path("long"), content);
    QByteArray bytes = "kept:";
    readFileInto(path("long"), bytes);
    EXPECT_EQ(bytes, "kept:" + content);

    const QString status = QStringLiteral("/proc/self/status");
    ASSERT_EQ(QFileInfo(status).size(), 0);
    EXPECT_TRUE(readFile(status).startsWith("Name:"));
    QByteArray part;
    EXPECT_EQ(failureOf([&] { readFileInto(status, part, 10); }), err::kPathFileAccess);
    EXPECT_TRUE(part.startsWith("Name:")) << "what was read stays";
}

TEST_F(FileIoTest, AReplacementFollowsLinksToRegularFilesAndRefusesEverythingElse)
{
    test::writeFile(path("real"), "old");
    ASSERT_TRUE(QFile::link(path("real"), path("link")));
    writeFileAtomically(path("link"), "new");
    EXPECT_TRUE(QFileInfo(path("link")).isSymLink()) << "the link stays a link";
    EXPECT_EQ(test::readFile(path("real")), QByteArray("new"));

    ASSERT_EQ(::mkfifo(QFile::encodeName(path("pipe")).constData(), 0600), 0);
    ASSERT_TRUE(QFile::link(path("pipe"), path("to pipe")));
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/null"), path("to null")));
    for (const char* name : {"pipe", "to pipe", "to null"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(failureOf([&] { writeFileAtomically(path(name), "x"); }), err::kPathFileAccess);
    }
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(path("pipe")).constData(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode)) << "the pipe is still a pipe";
    ASSERT_EQ(::stat("/dev/null", &info), 0);
    EXPECT_TRUE(S_ISCHR(info.st_mode));
}

// What the player made read-only, and a path that leads nowhere, stay as they were:
// the folder would let a new file take their place, so the save must refuse itself.
TEST_F(FileIoTest, ReadOnlyFilesAndPathsThatLeadNowhereAreNotReplaced)
{
    // Anyone may create files here, as the player in their own folders.
    ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0777), 0);
    test::writeFile(path("read-only"), "old");
    QFile::setPermissions(path("read-only"), QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    ASSERT_TRUE(QFile::link(path("read-only"), path("to read-only")));
    test::writeFile(path("others"), "old");
    QFile::setPermissions(path("others"), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther);
    ASSERT_EQ(::chown(QFile::encodeName(path("others")).constData(), 1, 1), 0);
    ASSERT_TRUE(QFile::link(path("loop b"), path("loop a")));
    ASSERT_TRUE(QFile::link(path("loop a"), path("loop b")));
    ASSERT_TRUE(QFile::link(path("self"), path("self")));
    ASSERT_TRUE(QFile::link(path("read-only") + QStringLiteral("/x"), path("through a file")));
    struct Case {
        const char* name;
        bool ordinaryUser;  // whose permissions count
        int failure;
    } cases[] = {
        {"read-only", false, err::kPermissionDenied},
        {"read-only", true, err::kPermissionDenied},
        {"to read-only", false, err::kPermissionDenied},
        {"others", true, err::kPermissionDenied},
        {"loop a", false, err::kPathNotFound},
        {"self", false, err::kPathNotFound},
        {"through a file", false, err::kPathNotFound},
    };
    const QStringList before = entries();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + (c.ordinaryUser ? " (ordinary user)" : ""));
        std::optional<test::OrdinaryUserFiles> user;
        if (c.ordinaryUser)
            user.emplace();
        EXPECT_EQ(failureOf([&] { writeFileAtomically(path(c.name), "new"); }), c.failure);
    }
    EXPECT_EQ(test::readFile(path("read-only")), QByteArray("old"));
    EXPECT_EQ(test::readFile(path("others")), QByteArray("old"));
    for (const char* link : {"to read-only", "loop a", "loop b", "self", "through a file"})
        EXPECT_TRUE(QFileInfo(path(link)).isSymLink()) << link << " is still a link";
    EXPECT_EQ(entries(), before) << "nothing created or left behind";
}

TEST_F(FileIoTest, ATemporaryFileThatAKilledSaveLeftIsRemovedAtTheNextSave)
{
    test::writeFile(path("game.vqr"), "old");
    test::writeFile(path(".game.vqr.a1B2c3"), "half");
    test::writeFile(path(".other.vqr.a1B2c3"), "not ours to remove");
    // An editor's swap file and a backup are named like ours, but not as long.
    test::writeFile(path(".game.vqr.swp"), "not ours to remove");
    test::writeFile(path(".game.vqr.backup1"), "not ours to remove");
    writeFileAtomically(path("game.vqr"), "new");
    EXPECT_EQ(entries(), (QStringList{QStringLiteral(".game.vqr.backup1"),
                                      QStringLiteral(".game.vqr.swp"),
                                      QStringLiteral(".other.vqr.a1B2c3"),
                                      QStringLiteral("game.vqr")}));
}

TEST_F(FileIoTest, AReplacementKeepsThePermissionsOfTheOldFile)
{
    test::writeFile(path("f"), "old");
    QFile::setPermissions(path("f"), QFile::ReadOwner | QFile::WriteOwner);
    writeFileAtomically(path("f"), "new");
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(path("f")).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0600u);
}

// Where the folder may not be written the file is rewritten where it lies: it holds
// the new bytes and nothing of the old ones after them.
TEST_F(FileIoTest, AFileInAReadOnlyFolderIsRewrittenInPlaceToExactlyTheNewBytes)
{
    const QByteArray old = "Francais\r\n1001\r\nTrue\r\n";
    for (const QByteArray& replacement : {QByteArray("Deutsch\r\n11\r\n"), QByteArray(),
                                          old + "and a longer tail\r\n"}) {
        SCOPED_TRACE(replacement.toStdString());
        test::writeFile(path("f"), old);
        const test::ReadOnlyFolder locked(dir.path());
        if (!locked.active())
            GTEST_SKIP() << "cannot make a folder read-only here";
        writeFileAtomically(path("f"), replacement);
        EXPECT_EQ(test::readFile(path("f")).toStdString(), replacement.toStdString());
        EXPECT_EQ(entries(), QStringList{QStringLiteral("f")});
    }
}

// After a power cut the file holds the old bytes or the new ones, never a file of
// nothing: the new bytes are on disk before they take the old ones' place, beside
// the file or, where the folder is read-only, in place.
TEST_F(FileIoTest, TheNewBytesAreOnDiskBeforeTheyReplaceTheOldOnes)
{
    for (const bool readOnlyFolder : {false, true}) {  // the one that may be skipped last
        SCOPED_TRACE(readOnlyFolder ? "in place" : "beside it");
        test::writeFile(path("f"), "old");
        std::optional<test::ReadOnlyFolder> locked;
        if (readOnlyFolder && !locked.emplace(dir.path()).active())
            GTEST_SKIP() << "cannot make a folder read-only here";
        synced.clear();
        watchedFile = path("f");
        writeFileAtomically(path("f"), "new");
        watchedFile.clear();
        EXPECT_EQ(test::readFile(path("f")), QByteArray("new"));
        const bool beforeTheRename = std::any_of(synced.begin(), synced.end(), [&](const Synced& s) {
            return s.file == "new" && s.watched == (readOnlyFolder ? "new" : "old");
        });
        EXPECT_TRUE(beforeTheRename) << synced.size() << " files synced";
    }
}

// A full disk, made for real: a tiny file system in a mount namespace of our own.
TEST(FileIoFullDisk, AFullDiskIsReportedAsSuchAndTheOldFileStays)
{
    QTemporaryDir dir;
    const QByteArray mountPoint = QFile::encodeName(dir.path());
    if (::unshare(CLONE_NEWNS) != 0
        || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0
        || ::mount("tmpfs", mountPoint.constData(), "tmpfs", 0, "size=64k") != 0) {
        GTEST_SKIP() << "this machine cannot mount a small file system here (needs root)";
    }
    const QString file = dir.filePath(QStringLiteral("settings.ini"));
    test::writeFile(file, "old");
    EXPECT_EQ(failureOf([&] { writeFileAtomically(file, QByteArray(256 * 1024, 'x')); }),
              err::kDiskFull);
    EXPECT_EQ(test::readFile(file), QByteArray("old"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("settings.ini")});
    ::umount(mountPoint.constData());
}

TEST(TextCodec, EightBitTextReadsAsWindows1252AndComesBackByteForByte)
{
    struct Case {
        const char* name;
        QByteArray bytes;
        QString text;
        bool eightBit;
    } cases[] = {
        {"UTF-8", "Fran\xc3\xa7" "ais \xe2\x82\xac", QStringLiteral("Fran\u00e7ais \u20ac"), false},
        {"Windows-1252", "Fran\xe7" "ais \x80 \x93x\x94",
         QStringLiteral("Fran\u00e7ais \u20ac \u201cx\u201d"), true},
        {"bytes Windows-1252 leaves undefined", "\x81\x8d\x8f\x90\x9d\xff",
         QStringLiteral("\u0081\u008d\u008f\u0090\u009d\u00ff"), true},
        {"a UTF-8 sequence cut off at the end", "caf\xc3", QStringLiteral("caf\u00c3"), true},
        {"UTF-8 with a byte-order mark", "\xef\xbb\xbfok", QStringLiteral("\ufeffok"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bool eightBit = !c.eightBit;
        EXPECT_EQ(decode8Bit(c.bytes, &eightBit), c.text);
        EXPECT_EQ(eightBit, c.eightBit);
        EXPECT_EQ(encode8Bit(c.text, eightBit), c.bytes);
    }
    EXPECT_EQ(encode8Bit(QStringLiteral("\u00e7 \u4e2d"), true),
              QByteArray("\xc3\xa7 \xe4\xb8\xad"))
        << "text Windows-1252 cannot hold is written as UTF-8, not lost";
    EXPECT_EQ(encode8Bit(QStringLiteral("\u00c3\u00a9"), true), QByteArray("\xc3\x83\xc2\xa9"))
        << "Windows-1252 bytes that would read back as UTF-8 (\"\u00e9\") are written as UTF-8";
}

TEST(TextCodec, TextFilesMayAlsoBeUtf16WithAByteOrderMark)
{
    EXPECT_EQ(decodeText(QByteArray("\xff\xfe" "A\0\xe9\0", 6)), QStringLiteral("A\u00e9"));
    EXPECT_EQ(decodeText(QByteArray("\xfe\xff\0A\0\xe9", 6)), QStringLiteral("A\u00e9"));
    EXPECT_EQ(decodeText("\xef\xbb\xbf[x]"), QStringLiteral("[x]"));
    EXPECT_EQ(decodeText("caf\xe9"), QStringLiteral("caf\u00e9"));
}

}  // namespace
}  // namespace quarlo
