// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Vexa
// Reading Update.cfg and the version files, and comparing versions.
#include "failure/failure.h"
#include "support/fixtures.h"
#include "update/versionfiles.h"

#include <gtest/gtest.h>

#include <functional>

namespace quarlo {
namespace {

using test::failureOf;

// Each case is checked through parseVersion and compareVersions: parts compare as numbers from
// left to right, a missing part counts as zero ("2" equals "2.0.0"), and leading zeros do not
// count ("02.007" equals "2.7"). For "2.0.10" against "2.1", the second parts 0 and 1 already
// decide -1, so the third part is never reached.
TEST(VersionFiles, VersionsCompareAsDottedNumbers)
{
    struct Case {
        const char* a;
        const char* b;
        int order;  // sign of a compared with b
    } cases[] = {
        {"2.0.5", "2.0.6", -1},
        {"2.0.6", "2.0.6", 0},
        {"2.1.0", "2.0.9", 1},
        // Removing the dots would make these 209 < 2010 > 21 and 123 == 123.
        {"2.0.9", "2.0.10", -1},
        {"2.0.10", "2.1", -1},
        {"1.2.3", "12.3", -1},
        {"2", "2.0.0", 0},
        {"2.0.0.1", "2.0.0", 1},
        {"2.0.1", "2.0.0.9", 1},
        {"02.007", "2.7", 0},
        {"32767.0", "0.32767", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " vs " + c.b);
        const Version a = parseVersion(QString::fromLatin1(c.a));
        const Version b = parseVersion(QString::fromLatin1(c.b));
        EXPECT_EQ(compareVersions(a, b), c.order);
        EXPECT_EQ(compareVersions(b, a), -c.order);
    }
}

// Empty parts, signs, blanks, commas and digits outside ASCII give kTypeMismatch. A part above
// 32767 gives kOverflow, including a part with far more digits than a wider integer holds; 32767
// itself passes.
TEST(VersionFiles, AVersionPartMustBeAWholeNumberUpTo32767)
{
    struct Case {
        const char* text;
        int failure;
    } cases[] = {
        {"", err::kTypeMismatch},
        {"2..0", err::kTypeMismatch},
        {"2.", err::kTypeMismatch},
        {".2", err::kTypeMismatch},
        {"2.0a", err::kTypeMismatch},
        {"2.0 ", err::kTypeMismatch},
        {" 2.0", err::kTypeMismatch},
        {"-1", err::kTypeMismatch},
        {"+1", err::kTypeMismatch},
        {"2,0", err::kTypeMismatch},
        {"\xd9\xa3", err::kTypeMismatch},  // an Arabic-Indic digit three
        {"32768", err::kOverflow},
        {"1.99999999999999999999999", err::kOverflow},
        {"32767", 0},
        {"0.0.0", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // failureOf runs the call and yields the failure code it raised; the passing cases expect
        // 0 when nothing is raised.
        EXPECT_EQ(failureOf([&] { parseVersion(QString::fromUtf8(c.text)); }), c.failure);
    }
    // Parts are kept one by one, so "2.0.10" gives three parts with 10 as the last.
    EXPECT_EQ(parseVersion(QStringLiteral("2.0.10")), Version({2, 0, 10}));
}

TEST(VersionFiles, UpdateCfgGivesItsFirstTwoLinesAfterTheSkippedCharacters)
{
    struct Case {
        const char* name;
        QByteArray bytes;
        const char* url;
        const char* file;
        int failure;
    } cases[] = {
        {"CR LF", "url=http://h/v.txt\r\nfile=version.txt\r\nignored\r\n", "http://h/v.txt",
         "version.txt", 0},
        {"skipped characters not looked at", "\xff\t;=http://h/\r\n\n\n\n\n\nv.txt", "http://h/",
         "v.txt", 0},
        {"CR alone, no final line end", "abcdU\rabcdeF", "U", "F", 0},
        {"LF belongs to the line", "abcdU\nV\r\nabcdeF\n", "U\nV", "F\n", 0},
        {"empty names", "abcd\r\nabcde\r\n", "", "", 0},
        {"empty file", "", nullptr, nullptr, err::kInputPastEnd},
        {"one line", "url=http://h/v.txt\r\n", nullptr, nullptr, err::kInputPastEnd},
        {"LF line ends make one line", "url=http://h/v.txt\nfile=version.txt\n", nullptr,
         nullptr, err::kInputPastEnd},
        {"line 1 short", "abc\r\nfile=version.txt\r\n", nullptr, nullptr, err::kInvalidCall},
        {"line 2 short", "url=http://h/v.txt\r\nabcd\r\n", nullptr, nullptr, err::kInvalidCall},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UpdateConfig config;
        // config is assigned only if parsing returns, so its fields are compared only in the
        // passing cases.
        EXPECT_EQ(failureOf([&] { config = parseUpdateConfig(c.bytes); }), c.failure);
        if (c.failure == 0) {
            EXPECT_EQ(config.versionUrl, QString::fromLatin1(c.url));
            EXPECT_EQ(config.localVersionFile, QString::fromLatin1(c.file));
        }
    }
}

// The first four characters are dropped and blanks or line breaks at the end are trimmed, but
// those inside stay. "ver=" gives the empty text, which parseVersion then rejects; text shorter
// than four characters gives kInvalidCall.
TEST(VersionFiles, TheLocalVersionIsTheWholeFileAfterFourCharacters)
{
    struct Case {
        const char* content;
        const char* version;  // nullptr: fails
    } cases[] = {
        {"ver=2.0.0.1", "2.0.0.1"},
        // Line breaks and blanks at the end are tolerated; inside they stay.
        {"ver=2.0.0.1\r\n", "2.0.0.1"},
        {"ver=2.0.0.1 \t\r\n\r\n", "2.0.0.1"},
        {"ver=2.0\r\n.1", "2.0\r\n.1"},
        {"ver= 2.0", " 2.0"},
        {"ver=", ""},
        {"ver", nullptr},
        {"", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.content);
        QString text;
        const int failure = failureOf([&] { text = localVersionText(QString::fromLatin1(c.content)); });
        EXPECT_EQ(failure, c.version ? 0 : err::kInvalidCall);
        if (c.version) {
            EXPECT_EQ(text, QString::fromLatin1(c.version));
        }
    }
}

// The version is taken from the last line that is not blank: its first field before ';', trimmed,
// with four characters dropped. "garbage;;\r\nver=9.9.9;old\r\nver=2.0.7;new\r\n" gives "2.0.7".
// When no line has text, the result is an empty optional and no failure is raised.
TEST(VersionFiles, ThePublishedVersionIsTheLastLinesFirstField)
{
    struct Case {
        const char* name;
        QByteArray bytes;
        const char* version;  // nullptr: no line at all
        int failure;
    } cases[] = {
        {"one line", "ver=2.0.6", "2.0.6", 0},
        {"final line end", "ver=2.0.6\r\n", "2.0.6", 0},
        {"fields after ;", "ver=2.0.6;https://x/setup;notes", "2.0.6", 0},
        {"several lines", "garbage;;\r\nver=9.9.9;old\r\nver=2.0.7;new\r\n", "2.0.7", 0},
        {"CR alone", "ver=1.0\rver=1.1\r", "1.1", 0},
        // Written elsewhere or by hand: LF line ends, blanks, empty lines at the end.
        {"LF alone", "ver=1.0\nver=1.1\n", "1.1", 0},
        {"blanks at the end", "ver=1.1 \t\r\n", "1.1", 0},
        {"blanks before ;", "ver=1.1 ;notes ", "1.1", 0},
        {"empty lines at the end", "ver=1.0\r\n\r\n  \n", "1.0", 0},
        {"empty file", "", nullptr, 0},
        {"blank lines only", "\r\n \n", nullptr, 0},
        {"first field short", "ver;2.0.6", nullptr, err::kInvalidCall},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<QString> text;
        EXPECT_EQ(failureOf([&] { text = remoteVersionText(c.bytes); }), c.failure);
        if (c.failure == 0) {
            // ASSERT ends the case here, so an empty optional is never dereferenced below.
            ASSERT_EQ(text.has_value(), c.version != nullptr);
            if (c.version) {
                EXPECT_EQ(*text, QString::fromLatin1(c.version));
            }
        }
    }
}

// The file is read piece by piece: a line end split between two pieces is one line end.
TEST(VersionFiles, TheLastLineDoesNotDependOnHowTheFileIsCut)
{
    // The text is 24 bytes. A piece size of 10 ends the first piece on the CR at index 9 and
    // starts the next one on its LF, which splits the first line end.
    const QByteArray bytes = "ver=1.0;a\r\nver=1.1;b\r\n\r\n";
    for (qsizetype size = 1; size <= bytes.size(); ++size) {
        SCOPED_TRACE(size);
        LastLine last;
        for (qsizetype at = 0; at < bytes.size(); at += size)
            last.feed(QByteArrayView(bytes).sliced(at, std::min(size, bytes.size() - at)));
        // The empty line at the end and the line end are both left out of the expected last line.
        EXPECT_EQ(last.line(), QByteArray("ver=1.1;b"));
    }
}

// The real Update.cfg is read from the source data folder, and the version file it names is read
// from the built program folder. Both must pass the same parsers the update check uses.
TEST(VersionFiles, TheShippedFilesNameOurAddressAndVersion)
{
    const QString data = QStringLiteral(QUARLO_SOURCE_DATA_DIR);
    const UpdateConfig config = parseUpdateConfig(test::readFile(data + QStringLiteral("/Update.cfg")));
    EXPECT_TRUE(config.versionUrl.startsWith(QStringLiteral("https://www.vexa.example/")))
        << config.versionUrl.toStdString();
    // The build writes the version file from the project's one version.
    const QByteArray local =
        test::readFile(QStringLiteral(QUARLO_PROGRAM_DIR) + u'/' + config.localVersionFile);
    // The built file must end in CR LF, which localVersionText trims before parseVersion.
    EXPECT_TRUE(local.endsWith("\r\n"));
    EXPECT_EQ(parseVersion(localVersionText(QString::fromLatin1(local))), Version({2, 0, 0, 1}));
}

}  // namespace
}  // namespace quarlo
