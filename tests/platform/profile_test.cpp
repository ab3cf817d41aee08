// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Vexa
#include "platform/profile.h"
#include "support/fixtures.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace quarlo {
namespace {

// Each test gets its own temporary folder, so the fixed file name test.ini never collides between
// tests.
class ProfileTest : public ::testing::Test {
protected:
    // Writes the bytes as test.ini in the fixture's folder and returns its path; a second call in
    // the same test overwrites the first file.
    QString write(const QByteArray& content)
    {
        const QString path = dir.filePath(QStringLiteral("test.ini"));
        test::writeFile(path, content);
        return path;
    }
    // The fallback is "<default>", so a result equal to that string means the section or key was
    // not found.
    QString read(const QString& file, const char* section, const char* key)
    {
        return platform::readProfileString(QString::fromLatin1(section), QString::fromLatin1(key),
                                           QStringLiteral("<default>"), file);
    }
    QTemporaryDir dir;
};

TEST_F(ProfileTest, FindsKeysTheWayProfileFilesAreWritten)
{
    // The text mixes CRLF, a lone CR and a lone LF as line ends, so all three must split lines for
    // the later sections to be found.
    const QString file = write(
        "# a comment before any section = ignored\r\n"
        "[First]\r\n"
        "Key=one\r\n"
        "  spaced key  =   padded value   \r\n"
        "quoted=\"  kept spaces  \"\r\n"
        "single='x'\r\n"
        "half=\"open\r\n"
        "empty=\r\n"
        "; Key=commented\r\n"
        "Key=second wins not\r\n"
        "[ Second ]\r"  // CR alone ends a line too
        "Key=two\n"
        "[first]\r\n"
        "Other=from a repeated section\r\n");
    // The cases show that a comment line is skipped, names match without regard to case, padding
    // is trimmed, matching double or single quotes are stripped while an unmatched one is kept,
    // the first of two equal keys wins, and a repeated section header is not searched.
    struct Case {
        const char* section;
        const char* key;
        const char* value;
    } cases[] = {
        {"First", "Key", "one"},
        {"FIRST", "key", "one"},
        {"First", "spaced key", "padded value"},
        {"First", "quoted", "  kept spaces  "},
        {"First", "single", "x"},
        {"First", "half", "\"open"},
        {"First", "empty", ""},
        {"Second", "Key", "two"},
        {"First", "Other", "<default>"},
        {"Missing", "Key", "<default>"},
        {"First", "Missing", "<default>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.section) + "/" + c.key);
        EXPECT_EQ(read(file, c.section, c.key), QString::fromLatin1(c.value));
    }
}

TEST_F(ProfileTest, MissingFileGivesTheDefault)
{
    // A file that does not exist and a path that names a folder both give the default.
    EXPECT_EQ(read(dir.filePath(QStringLiteral("none.ini")), "S", "K"), QStringLiteral("<default>"));
    EXPECT_EQ(read(dir.path(), "S", "K"), QStringLiteral("<default>"));
}

TEST_F(ProfileTest, LongValuesAreCutTo1023Characters)
{
    const QByteArray value(2000, 'v');
    const QString file = write("[S]\r\nK=" + value + "\r\n");
    // 2000 characters in, 1023 out: an over-long value is cut, not rejected.
    EXPECT_EQ(read(file, "S", "K"), QString(1023, u'v'));
}

TEST_F(ProfileTest, ReadsUtf8Text)
{
    const QString file = write("[S]\r\nK=R\xc3\xa8gles\r\n");
    // The bytes C3 A8 must become one character, so the file is read as UTF-8 rather than Latin-1.
    EXPECT_EQ(read(file, "S", "K"), QStringLiteral(u"Règles"));
}

}  // namespace
}  // namespace quarlo
