// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Vexa
// Unpacking release archives: what lands in the new folder, and what is refused.
#include "releases.h"
#include "support/fixtures.h"
#include "updater/archive.h"
#include "updater/failure.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

#include <sys/stat.h>

namespace quarlo {
namespace {

using test::TarEntry;
using updater::UnpackLimits;
using updater::UpdateFailure;
using Kind = UpdateFailure::Kind;

// A work folder holding the archive and, once unpacked, "new"; "outside" is a
// sibling that nothing may ever reach.
class Unpack {
public:
    // The sibling "outside" exists from the start so that every escape case can check it stays
    // empty; "new" is not made here, yet beside() later lists it even after a refusal, so the
    // unpack call leaves the destination folder in place.
    Unpack() { QDir(m_dir.path()).mkdir(QStringLiteral("outside")); }

    // Writes the entries as a tar archive at archive(), compressed with xz unless xz is false,
    // then unpacks it; the result is the failure's kind, or nullopt when everything was unpacked.
    std::optional<Kind> run(const QList<TarEntry>& entries, const UnpackLimits& limits = {},
                            bool xz = true)
    {
        test::writeTar(archive(), entries, xz);
        return runFile(limits);
    }

    // Unpacks whatever file already lies at archive(), so a test can plant bytes of its own; only
    // an UpdateFailure is turned into its kind, and any other exception still reaches the test.
    std::optional<Kind> runFile(const UnpackLimits& limits = {})
    {
        try {
            updater::unpackArchive(archive(), dest(), limits);
        } catch (const UpdateFailure& failure) {
            return failure.kind();
        }
        return std::nullopt;
    }

    QString archive() const { return m_dir.filePath(QStringLiteral("release.tar")); }
    QString dest() const { return m_dir.filePath(QStringLiteral("new")); }
    QString in(const QString& name) const { return dest() + u'/' + name; }
    QStringList outside() const
    {
        // Hidden and System make the listing include dot files, broken links and special files, so
        // no kind of escaped entry goes unseen.
        return QDir(m_dir.filePath(QStringLiteral("outside")))
            .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    }
    QStringList beside() const
    {
        // Lists the work folder itself, which catches anything made beside "new" rather than
        // inside "outside".
        return QDir(m_dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden
                                            | QDir::System);
    }

private:
    QTemporaryDir m_dir;
};

TEST(UnpackArchive, AProgramFolderLandsWholeWithItsLinksAndRunnableFiles)
{
    Unpack unpack;
    // The entries mix a "./" prefix, a folder made only on the way, relative symlinks, a hard link
    // and a name with "//" and "." parts, all of which must land inside "new".
    const auto failure = unpack.run({
        TarEntry::folder("./"),
        TarEntry::file("./quarlo", "game", 04755),  // set-id bits are never kept
        TarEntry::file("Langues/English.lng", "texts", 0666),  // made folder on the way
        TarEntry::folder("lib"),
        TarEntry::file("lib/libx.so.1", "lib"),
        TarEntry::symlink("lib/libx.so", "libx.so.1"),
        TarEntry::symlink("Langues/up", "../lib"),  // up and back inside
        TarEntry::hardlink("copy", "Langues/English.lng"),
        TarEntry::file("a//b/./c", "c"),
    });
    // The streamed message is built only when the assertion fails, that is when failure holds a
    // kind, so *failure has a value there.
    ASSERT_FALSE(failure.has_value()) << int(*failure);
    EXPECT_EQ(test::readFile(unpack.in("quarlo")), "game");
    struct stat game {};
    ASSERT_EQ(::stat(QFile::encodeName(unpack.in("quarlo")).constData(), &game), 0);
    // 04755 masked with 07777 comes out as 0755: the set-user-id bit is dropped while the rest of
    // the mode stays.
    EXPECT_EQ(game.st_mode & 07777, 0755u);
    struct stat texts {};
    ASSERT_EQ(::stat(QFile::encodeName(unpack.in("Langues/English.lng")).constData(), &texts), 0);
    // 0666 comes out as 0644: group and others lose write, owner keeps it.
    EXPECT_EQ(texts.st_mode & 07777, 0644u) << "no write for others";
    EXPECT_EQ(test::readFile(unpack.in("lib/libx.so")), "lib");
    // Langues/up points at ../lib, which resolves to new/lib, so the library is reached through
    // the link.
    EXPECT_EQ(test::readFile(unpack.in("Langues/up/libx.so.1")), "lib");
    EXPECT_EQ(test::readFile(unpack.in("copy")), "texts");
    // "a//b/./c" collapses to a/b/c: the doubled slash and the "." part add no folders.
    EXPECT_EQ(test::readFile(unpack.in("a/b/c")), "c");
}

TEST(UnpackArchive, PlainTarIsTakenToo)
{
    Unpack unpack;
    // The third argument false writes the tar without xz, so the unpacker has to tell the format
    // from the file itself.
    EXPECT_FALSE(unpack.run({TarEntry::file("quarlo", "game", 0755)}, {}, false).has_value());
    EXPECT_EQ(test::readFile(unpack.in("quarlo")), "game");
}

TEST(UnpackArchive, EntriesThatWouldLeaveTheFolderAreRefusedAndNothingLandsOutside)
{
    struct Case {
        const char* why;
        QList<TarEntry> entries;
        Kind expected;
    };
    // Every case expects Unsafe, including "a/../b", which would stay inside: a ".." part is
    // refused wherever it leads, and so are links that lead nowhere, pipes, duplicates and writes
    // through links.
    const QList<Case> cases{
        {"absolute name", {TarEntry::file("/tmp/escaped", "x")}, Kind::Unsafe},
        {"parent part", {TarEntry::file("../outside/escaped", "x")}, Kind::Unsafe},
        {"parent part further in", {TarEntry::file("a/../../outside/escaped", "x")}, Kind::Unsafe},
        {"parent part that stays inside", {TarEntry::file("a/../b", "x")}, Kind::Unsafe},
        {"absolute link", {TarEntry::symlink("l", "/etc")}, Kind::Unsafe},
        {"link to the parent", {TarEntry::symlink("l", "../outside")}, Kind::Unsafe},
        {"link deeper up", {TarEntry::symlink("a/l", "../../outside")}, Kind::Unsafe},
        {"link through a link to the folder itself",
         {TarEntry::symlink("b", "."), TarEntry::symlink("c", "b/../outside")}, Kind::Unsafe},
        {"file written through a link",
         {TarEntry::folder("sub"), TarEntry::symlink("l", "sub"), TarEntry::file("l/f", "x")},
         Kind::Unsafe},
        {"link that leads nowhere", {TarEntry::symlink("l", "missing")}, Kind::Unsafe},
        {"hard link to the parent", {TarEntry::hardlink("h", "../outside/x")}, Kind::Unsafe},
        {"hard link to an absolute name", {TarEntry::hardlink("h", "/etc/passwd")}, Kind::Unsafe},
        {"hard link to a missing file", {TarEntry::hardlink("h", "missing")}, Kind::Unsafe},
        {"the same file twice",
         {TarEntry::file("quarlo", "a"), TarEntry::file("quarlo", "b")}, Kind::Unsafe},
        {"a file over a link",
         {TarEntry::file("f", "a"), TarEntry::symlink("l", "f"), TarEntry::file("l", "b")},
         Kind::Unsafe},
        {"a pipe", {{"p", TarEntry::Type::Fifo, {}, 0644}}, Kind::Unsafe},
        {"a file named like the folder itself", {TarEntry::file(".", "x")}, Kind::Unsafe},
    };
    // Each case gets a fresh work folder, so leftovers of one case cannot hide or cause another's
    // result.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        Unpack unpack;
        EXPECT_EQ(unpack.run(c.entries), c.expected);
        EXPECT_EQ(unpack.outside(), QStringList());
        // After a refusal the work folder holds exactly these three names, so the entry was made
        // neither in "outside" nor beside it.
        EXPECT_EQ(unpack.beside(), (QStringList{"new", "outside", "release.tar"}));
    }
}

TEST(UnpackArchive, LimitsStopArchivesThatWouldFillTheDisk)
{
    UnpackLimits limits;
    limits.maxFileBytes = 1000;
    limits.maxTotalBytes = 1500;
    limits.maxEntries = 3;
    // With 1000 bytes per file, 1500 in all and 3 entries: 800 + 700 = 1500 passes, so the total
    // limit is inclusive; 1001 breaks the per-file limit; 800 + 800 = 1600 breaks the total; four
    // folders break the entry count.
    const QByteArray kb(800, 'x');
    struct Case {
        const char* why;
        QList<TarEntry> entries;
        std::optional<Kind> expected;
    };
    const QList<Case> cases{
        {"just within", {TarEntry::file("a", kb), TarEntry::file("b", QByteArray(700, 'y'))},
         std::nullopt},
        {"one file too big", {TarEntry::file("a", QByteArray(1001, 'x'))}, Kind::TooBig},
        {"all files together too big",
         {TarEntry::file("a", kb), TarEntry::file("b", kb)}, Kind::TooBig},
        {"too many entries",
         {TarEntry::folder("a"), TarEntry::folder("b"), TarEntry::folder("c"),
          TarEntry::folder("d")},
         Kind::TooBig},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        Unpack unpack;
        EXPECT_EQ(unpack.run(c.entries, limits), c.expected);
    }
}

TEST(UnpackArchive, WhatIsNoArchiveIsDamaged)
{
    struct Case {
        const char* why;
        QByteArray bytes;
    };
    Unpack whole;
    // A complete release archive is built once so its real bytes can be spoiled: cut in half, or
    // with the byte at offset 60 XORed with 0x55.
    test::writeTar(whole.archive(), test::programEntries("2.0.1", "http://127.0.0.1/l.txt"));
    const QByteArray archive = test::readFile(whole.archive());
    const QList<Case> cases{
        {"text", "this is not an archive\n"},
        {"cut in the middle", archive.left(archive.size() / 2)},
        {"xz with a byte changed", archive.left(60) + char(archive[60] ^ 0x55) + archive.mid(61)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        Unpack unpack;
        test::writeFile(unpack.archive(), c.bytes);
        // runFile unpacks the planted bytes as they are; each case must end as Damaged, not as
        // Unsafe nor as a success.
        EXPECT_EQ(unpack.runFile(), Kind::Damaged);
    }
}

// Sparse files as GNU tar writes them, in its own format and in pax: the size is
// the header's, even where the file ends in a hole that no data block covers.
TEST(UnpackArchive, SparseFilesKeepTheirWholeSize)
{
    // 10 MiB files with 4096 bytes of data: at offset 0, so the file ends in a long hole; at 4
    // MiB; or in the last 4096 bytes.
    const qint64 size = 10 * 1024 * 1024;
    struct Case {
        const char* format;
        qint64 dataAt;  // where the 4 KiB of data lie
    };
    const QList<Case> cases{{"gnu", 0}, {"pax", 0}, {"gnu", 4 * 1024 * 1024}, {"pax", size - 4096}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.format) + " data at " + std::to_string(c.dataAt));
        Unpack unpack;
        QTemporaryDir source;
        QFile file(source.filePath(QStringLiteral("sparse")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // Resizing first makes the whole 10 MiB a hole before the data block is written at dataAt.
        ASSERT_TRUE(file.resize(size));
        ASSERT_TRUE(file.seek(c.dataAt));
        file.write(QByteArray(4096, 'd'));
        file.close();
        QProcess tar;
        // Needs a tar program on the PATH that accepts --sparse and --format; its error output is
        // shown if it fails.
        tar.start(QStringLiteral("tar"),
                  {QStringLiteral("--sparse"), QStringLiteral("--format=") + c.format,
                   QStringLiteral("-C"), source.path(), QStringLiteral("-cf"), unpack.archive(),
                   QStringLiteral("sparse")});
        ASSERT_TRUE(tar.waitForFinished(-1));
        ASSERT_EQ(tar.exitCode(), 0) << tar.readAllStandardError().toStdString();

        ASSERT_EQ(unpack.runFile(), std::nullopt);
        // The size must be the header's full 10 MiB, including a trailing hole that no data block
        // covers.
        EXPECT_EQ(QFileInfo(unpack.in("sparse")).size(), size);
        QFile unpacked(unpack.in("sparse"));
        ASSERT_TRUE(unpacked.open(QIODevice::ReadOnly));
        ASSERT_TRUE(unpacked.seek(c.dataAt));
        EXPECT_EQ(unpacked.read(4096), QByteArray(4096, 'd'));
    }
}

TEST(UnpackArchive, CancelStopsBetweenEntries)
{
    Unpack unpack;
    test::writeTar(unpack.archive(), {TarEntry::file("a", "x"), TarEntry::file("b", "y")});
    int asked = 0;
    updater::UnpackCallbacks callbacks;
    // Only the second call answers yes; the checks below show that a was written and b was not, so
    // the unpack stopped between the two entries.
    callbacks.cancelled = [&] { return ++asked == 2; };
    try {
        updater::unpackArchive(unpack.archive(), unpack.dest(), {}, callbacks);
        FAIL() << "not cancelled";
    } catch (const UpdateFailure& failure) {
        EXPECT_EQ(failure.kind(), Kind::Cancelled);
    }
    EXPECT_TRUE(QFileInfo::exists(unpack.in("a")));
    EXPECT_FALSE(QFileInfo::exists(unpack.in("b")));
}

}  // namespace
}  // namespace quarlo
