// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Vexa
#include "lang/langtext.h"
#include "support/fixtures.h"
#include "support/reportrecorder.h"

#include <QFile>

#include <gtest/gtest.h>

#include <cstdio>
#include <ctime>

#include <fcntl.h>
#include <sys/stat.h>

namespace quarlo {
namespace {

// The recorder collects any error reports, so each test can check that none was raised.
class LangTextTest : public ::testing::Test {
protected:
    test::ProgramFolder folder;
    test::ReportRecorder recorder;
};

// Markers are matched case-sensitively: "%crlf%" stays as written. An empty value, a missing key
// and a missing section all give an empty text. A numeric key is looked up like any other.
TEST_F(LangTextTest, TurnsMarkersIntoLineBreaks)
{
    folder.useLanguage(QStringLiteral("Test"),
                       "[Vexa - Quarlo - Main]\r\n"
                       "Two=first%CRLF%second\r\n"
                       "Double=a%CRLF%%CRLF%b\r\n"
                       "Lower=a%crlf%b\r\n"
                       "Empty=\r\n"
                       "10=ten\r\n"
                       "[Vexa - Quarlo - Regles]\r\n"
                       "Titre=Rules\r\n"
                       "[Vexa - Quarlo - About]\r\n"
                       "Titre=About\r\n");
    // `section` is a reference to the global section names, which outlive the array.
    struct Case {
        const QString& section;
        const char* key;
        const char* text;
    } cases[] = {
        {kMainSection, "Two", "first\r\nsecond"},
        {kMainSection, "Double", "a\r\n\r\nb"},
        {kMainSection, "Lower", "a%crlf%b"},
        {kMainSection, "Empty", ""},
        {kMainSection, "Missing", ""},
        {kMainSection, "10", "ten"},
        {kReglesSection, "Titre", "Rules"},
        {kAboutSection, "Titre", "About"},
        {kLangueSection, "Titre", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(LangText(c.section, QString::fromLatin1(c.key)), QString::fromLatin1(c.text));
    }
    EXPECT_TRUE(recorder.reports.isEmpty());
}

// Both an unknown language's missing file and an empty LanguageFile, meaning no language chosen
// yet, give empty texts without any report.
TEST_F(LangTextTest, MissingFileOrNoFileYetGivesEmptyTextsWithoutReport)
{
    folder.selectLanguage(QStringLiteral("Nowhere"));
    EXPECT_EQ(LangText(kMainSection, QStringLiteral("Msg1")), QString());
    LanguageFile.clear();
    EXPECT_EQ(LangText(kMainSection, QStringLiteral("Msg1")), QString());
    EXPECT_TRUE(recorder.reports.isEmpty());
}

// The second text differs in content and in size from the first.
TEST_F(LangTextTest, AFileEditedWhileRunningShowsItsNewTexts)
{
    folder.useLanguage(QStringLiteral("Test"), "[Vexa - Quarlo - Main]\r\nMsg1=old\r\n");
    EXPECT_EQ(LangText(kMainSection, QStringLiteral("Msg1")), QStringLiteral("old"));
    folder.useLanguage(QStringLiteral("Test"), "[Vexa - Quarlo - Main]\r\nMsg1=new\r\n");
    EXPECT_EQ(LangText(kMainSection, QStringLiteral("Msg1")), QStringLiteral("new"));
}

TEST(LanguageFilePath, JoinsFolderLanguesNameAndExtension)
{
    EXPECT_EQ(languageFilePath(QStringLiteral("/opt/q"), QStringLiteral("Francais")),
              QStringLiteral("/opt/q/Langues/Francais.lng"));
}

// Language files written by other tools: 8-bit Windows text, or UTF-16 with a mark.
TEST_F(LangTextTest, ReadsEightBitAndUtf16FilesAsWellAsUtf8)
{
    // Three encodings of the same line must all give this text: UTF-8, 8-bit Windows text, and
    // UTF-16 after the "\xff\xfe" mark.
    const QString expected = QStringLiteral("Gagn\u00e9 \u2013 bravo");
    const QByteArray utf8 = "[Vexa - Quarlo - Main]\r\nGagne=Gagn\xc3\xa9 \xe2\x80\x93 bravo\r\n";
    const QByteArray windows = "[Vexa - Quarlo - Main]\r\nGagne=Gagn\xe9 \x96 bravo\r\n";
    QByteArray utf16 = "\xff\xfe";
    // Each QChar's two bytes are appended as they lie in memory.
    for (QChar c : QString::fromUtf8(utf8))
        utf16 += QByteArray(reinterpret_cast<const char*>(&c), 2);
    for (const QByteArray& bytes : {utf8, windows, utf16}) {
        folder.useLanguage(QStringLiteral("Test"), bytes);
        EXPECT_EQ(LangText(kMainSection, QStringLiteral("Gagne")), expected);
    }
}

// The text is kept between lookups, but never past a change of the file, even one
// of the same size right after the last read.
TEST_F(LangTextTest, AChangedFileShowsItsNewTextsAtTheNextLookup)
{
    // "one", "two", "six" and "ten" have three letters each, so every rewrite keeps the size and
    // comes right after the previous read.
    const QString path = languageFilePath(folder.path(), QStringLiteral("Test"));
    folder.useLanguage(QStringLiteral("Test"), "[Vexa - Quarlo - Main]\r\nA=one\r\n");
    for (const char* text : {"one", "two", "six", "ten"}) {
        test::writeFile(path, QByteArray("[Vexa - Quarlo - Main]\r\nA=") + text + "\r\n");
        EXPECT_EQ(LangText(kMainSection, QStringLiteral("A")), QString::fromLatin1(text));
    }
}

// Sets the file's modification time to `secondsAgo` before `now`, as a copy that
// keeps times leaves it.
void setModified(const QString& path, timespec now, int secondsAgo)
{
    // The access time is left alone (UTIME_OMIT), and only the modification time is set.
    timespec times[2] {};
    times[0].tv_nsec = UTIME_OMIT;
    times[1] = now;
    times[1].tv_sec -= secondsAgo;
    // Flags of 0 make utimensat follow a symbolic link. ASSERT_EQ here leaves only this helper.
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
}

// A file read well after its last change is kept without reading it again, so only
// its stamp can tell that it changed since: each change below keeps the size, the
// time or both.
TEST_F(LangTextTest, AFileKeptSinceItsLastReadShowsItsNewTextsOnceChanged)
{
    const QString path = languageFilePath(folder.path(), QStringLiteral("Test"));
    const QByteArray head = "[Vexa - Quarlo - Main]\r\nA=";
    enum class How { InPlace, ByRename };
    // "one" and "two" share a size, as do "three" and "seven". The last three steps share a time,
    // so the renamed file matches its predecessor in both size and time.
    const struct {
        const char* change;
        const char* text;
        int secondsAgo;
        How how;
    } steps[] = {
        {"first read", "one", 7200, How::InPlace},
        {"same size, another time", "two", 3600, How::InPlace},
        {"another size, the same time", "three", 3600, How::InPlace},
        {"replaced by a file of the same size and time", "seven", 3600, How::ByRename},
    };
    // The time is read once, so "3600 seconds ago" names the same instant in every step.
    timespec now {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    folder.selectLanguage(QStringLiteral("Test"));
    for (const auto& step : steps) {
        SCOPED_TRACE(step.change);
        const QString written = step.how == How::InPlace ? path : path + QStringLiteral(".new");
        test::writeFile(written, head + step.text + "\r\n");
        setModified(written, now, step.secondsAgo);
        // rename() keeps the new file's modification time, so the replacement arrives with the
        // same size and time as the file it replaces.
        if (step.how == How::ByRename) {
            ASSERT_EQ(::rename(QFile::encodeName(written).constData(),
                               QFile::encodeName(path).constData()), 0);
        }
        EXPECT_EQ(LangText(kMainSection, QStringLiteral("A")).toStdString(), step.text);
        // The second lookup checks that what was kept after the first one is also the new text.
        EXPECT_EQ(LangText(kMainSection, QStringLiteral("A")).toStdString(), step.text)
            << "and again from what was kept";
    }
}

TEST(LanguageFilePath, ANameWithASeparatorIsNoLanguage)
{
    // A name holding '/' gives an empty path instead of one outside Langues.
    EXPECT_EQ(languageFilePath(QStringLiteral("/p"), QStringLiteral("../..")), QString());
    EXPECT_EQ(languageFilePath(QStringLiteral("/p"), QStringLiteral("a/b")), QString());
    // ".." is joined as a plain name: "/p/Langues/" + ".." + ".lng" gives "/p/Langues/...lng".
    EXPECT_EQ(languageFilePath(QStringLiteral("/p"), QStringLiteral("..")),
              QStringLiteral("/p/Langues/...lng"))
        << "a name alone stays inside Langues/";
}

}  // namespace
}  // namespace quarlo
