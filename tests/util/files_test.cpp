// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Vexa
#include "util/files.h"
#include "support/configfolder.h"
#include "support/fixtures.h"
#include "support/reportrecorder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <pwd.h>
#include <unistd.h>

#include <optional>

#include <sys/stat.h>

namespace quarlo {
namespace {

using EnvVar = test::EnvironmentVariable;

// XDG_CONFIG_HOME is used only when it is absolute, and runs of trailing separators collapse to
// one, so "/cfg/here//" gives "/cfg/here/" while "/" stays "/". An unset, empty or relative value
// falls back to HOME plus "/.config/", and a HOME that already ends in a separator does not double
// it: "/home/u/" gives "/home/u/.config/".
TEST(SpecialFolderTest, TheConfigurationFolderEndsInExactlyOneSeparator)
{
    struct Case {
        const char* name;
        // std::nullopt leaves the variable unset, unlike "", which sets it to an empty value; "no
        // XDG" and "empty XDG" check both of these.
        std::optional<QByteArray> xdg;
        std::optional<QByteArray> home;
        const char* expected;
    } cases[] = {
        {"XDG folder", "/cfg/here", "/home/u", "/cfg/here/"},
        {"XDG with separators", "/cfg/here//", "/home/u", "/cfg/here/"},
        {"root", "/", "/home/u", "/"},
        {"accented", "/cfg/\xc3\xa9t\xc3\xa9", std::nullopt, "/cfg/\xc3\xa9t\xc3\xa9/"},
        {"no XDG", std::nullopt, "/home/u", "/home/u/.config/"},
        {"empty XDG", "", "/home/u/", "/home/u/.config/"},
        {"relative XDG is ignored", "cfg", "/home/u", "/home/u/.config/"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh recorder for each case, so a report from one case cannot pass for another's;
        // none of these lookups may report anything.
        test::ReportRecorder recorder;
        EnvVar xdg("XDG_CONFIG_HOME", c.xdg);
        EnvVar home("HOME", c.home);
        EXPECT_EQ(SpecialFolder(kConfigFolder), QString::fromUtf8(c.expected));
        EXPECT_TRUE(recorder.reports.isEmpty());
    }
}

// Numbers other than kConfigFolder, here 5 and 28, give an empty string.
TEST(SpecialFolderTest, OtherFoldersAreEmptyAndAMissingHomeIsFoundInThePasswordDatabase)
{
    test::ReportRecorder recorder;
    EXPECT_EQ(SpecialFolder(5), QString());
    EXPECT_EQ(SpecialFolder(28), QString());

    // The expected home is read before both variables are cleared, so the test compares with the
    // same entry SpecialFolder must fall back to once HOME and XDG_CONFIG_HOME are both gone.
    const passwd* entry = ::getpwuid(::getuid());
    ASSERT_TRUE(entry && entry->pw_dir);
    EnvVar xdg("XDG_CONFIG_HOME", std::nullopt);
    EnvVar home("HOME", std::nullopt);
    EXPECT_EQ(SpecialFolder(kConfigFolder),
              QFile::decodeName(entry->pw_dir) + QStringLiteral("/.config/"));
    EXPECT_TRUE(recorder.reports.isEmpty());
}

// configFolderOf takes the XDG value first and the home second; a relative value counts as none,
// so ("cfg", "home") gives an empty result rather than a relative folder, while ("", "/h") gives
// "/h/.config/".
TEST(SpecialFolderTest, NoHomeAtAllGivesNoFolder)
{
    EXPECT_EQ(configFolderOf(QString(), QString()), QString());
    EXPECT_EQ(configFolderOf(QStringLiteral("cfg"), QStringLiteral("home")), QString());
    EXPECT_EQ(configFolderOf(QString(), QStringLiteral("/h")), QStringLiteral("/h/.config/"));
}

// file() writes the content at a name inside the temporary folder and returns the full path; each
// test then checks what the recorder caught.
class FilesTest : public ::testing::Test {
protected:
    QString file(const QString& name, const QByteArray& content = "x")
    {
        const QString path = dir.filePath(name);
        test::writeFile(path, content);
        return path;
    }
    QTemporaryDir dir;
    test::ReportRecorder recorder;
};

// Only regular files count, read-only ones and links to files included. Folders, names starting
// with a dot, a trailing separator, a pipe, wildcard patterns and the empty path do not. A name
// holding a literal wildcard is refused even though such a file exists.
TEST_F(FilesTest, FileExistsOnlyForOrdinaryVisibleFiles)
{
    file(QStringLiteral("plain.txt"));
    QFile::setPermissions(file(QStringLiteral("readonly.txt")), QFile::ReadOwner);
    file(QStringLiteral(".hidden"));
    file(QStringLiteral(".config/inside a hidden folder.ini"));
    file(QStringLiteral("folder/content.txt"));
    // Named with the wildcards themselves: a wildcard never names a file.
    file(QStringLiteral("what?.txt"));
    file(QStringLiteral("star*.txt"));
    QFile::link(dir.filePath(QStringLiteral("plain.txt")), dir.filePath(QStringLiteral("link.txt")));
    ASSERT_EQ(::mkfifo(QFile::encodeName(dir.filePath(QStringLiteral("pipe"))).constData(), 0600), 0);

    struct Case {
        const char* path;  // relative to the folder; "" stays empty
        bool expected;
    } cases[] = {
        {"plain.txt", true},
        {"readonly.txt", true},
        {".config/inside a hidden folder.ini", true},
        {"link.txt", true},
        {"folder", false},
        {"folder/", false},
        {".hidden", false},
        {"*.txt", false},
        {"plai?.txt", false},
        {"what?.txt", false},
        {"star*.txt", false},
        {"missing.txt", false},
        {"plain.txt/", false},
        {"pipe", false},
        {"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // The empty case hands FileExists an empty string itself, not a path built from the
        // folder.
        const QString path = *c.path ? dir.filePath(QString::fromLatin1(c.path)) : QString();
        EXPECT_EQ(FileExists(path), c.expected);
    }
    EXPECT_TRUE(recorder.reports.isEmpty());
}

// The links in our own descriptor table that lead to `path`.
int ownHandlesOn(const QString& path)
{
    // The descriptor links in /proc/self/fd lead to resolved paths, so the file's path is resolved
    // the same way before comparing.
    const QString target = QFileInfo(path).canonicalFilePath();
    int count = 0;
    for (const QFileInfo& fd : QDir(QStringLiteral("/proc/self/fd")).entryInfoList(QDir::System))
        count += fd.symLinkTarget() == target ? 1 : 0;
    return count;
}

// Each holder lives in its own block: leaving it ends the child, so the second check shows the
// file free again. The unchanged content shows FileLocked never writes to the file.
TEST_F(FilesTest, FileLockedWhenAnotherProcessHoldsTheFile)
{
    const QString path = file(QStringLiteral("held.cfg"), "content\r\n");
    for (auto mode : {test::HeldByChild::Mode::Read, test::HeldByChild::Mode::Append}) {
        SCOPED_TRACE(mode == test::HeldByChild::Mode::Read ? "read" : "append");
        {
            test::HeldByChild child(path, mode);
            EXPECT_TRUE(FileLocked(path));
        }
        EXPECT_FALSE(FileLocked(path)) << "free again once the child has ended";
    }
    EXPECT_EQ(test::readFile(path), QByteArray("content\r\n"));
    EXPECT_TRUE(recorder.reports.isEmpty());
}

// A count of zero right after the check shows FileLocked keeps no descriptor on the file. A
// missing file and an empty path both answer false without a report.
TEST_F(FilesTest, AFreeFileIsNotLockedAndNoHandleStaysOpen)
{
    const QString path = file(QStringLiteral("free.cfg"));
    EXPECT_FALSE(FileLocked(path));
    EXPECT_EQ(ownHandlesOn(path), 0);

    QFile own(path);
    ASSERT_TRUE(own.open(QIODevice::ReadOnly));
    EXPECT_FALSE(FileLocked(path)) << "our own handles do not count";

    EXPECT_FALSE(FileLocked(dir.filePath(QStringLiteral("missing.cfg"))));
    EXPECT_FALSE(FileLocked(QString()));
    EXPECT_TRUE(recorder.reports.isEmpty());
}

// 1023 'a' plus the two bytes of é, CR LF and LF make 1028, and 1472 'z' make up 2500. The é's
// bytes fall at 1023 and 1024, either side of the first piece's end. The text has 2499 characters:
// é becomes one, and the line endings are kept as they are.
TEST_F(FilesTest, ReadWholeFileReadsEveryByte)
{
    // 2500 bytes: two whole pieces and 452 bytes, with a two-byte character across
    // the end of the first piece, CR LF and a lone LF.
    QByteArray bytes(1023, 'a');
    bytes += "\xc3\xa9" "\r\n" "\n";
    bytes += QByteArray(2500 - bytes.size(), 'z');
    ASSERT_EQ(bytes.size(), 2500);

    EXPECT_EQ(ReadWholeFile(file(QStringLiteral("empty.txt"), QByteArray())), QString());
    const QString text = ReadWholeFile(file(QStringLiteral("long.txt"), bytes));
    EXPECT_EQ(text, QString::fromUtf8(bytes));
    EXPECT_EQ(text.size(), 2499);
    EXPECT_TRUE(recorder.reports.isEmpty());
}

// Each failure gives exactly one report, which includes 33 and begins with the case's own number,
// "53/" for a missing file and "75/" for a folder; the reports are cleared so each case counts
// only its own.
TEST_F(FilesTest, ReadWholeFileReportsWhatItCannotRead)
{
    struct Case {
        const char* name;
        QString path;
        const char* number;  // the error's number, first in the report
    } cases[] = {
        {"missing", dir.filePath(QStringLiteral("missing.txt")), "53/"},
        {"a folder", dir.path(), "75/"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        recorder.reports.clear();
        EXPECT_EQ(ReadWholeFile(c.path), QString());
        ASSERT_EQ(recorder.reports.size(), 1);
        EXPECT_TRUE(recorder.reported(33));
        EXPECT_TRUE(recorder.reports[0].startsWith(QLatin1String(c.number)));
    }
}

}  // namespace
}  // namespace quarlo
