// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Vexa
#include "lang/langtext.h"
#include "support/fixtures.h"
#include "support/reportrecorder.h"

#include <gtest/gtest.h>

namespace quarlo {
namespace {

class LangTextTest : public ::testing::Test {
protected:
    test::ProgramFolder folder;
    test::ReportRecorder recorder;
};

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

TEST_F(LangTextTest, MissingFileOrNoFileYetGivesEmptyTextsWithoutReport)
{
    folder.selectLanguage(QStringLiteral("Nowhere"));
    EXPECT_EQ(LangText(kMainSection, QStringLiteral("Msg1")), QString());
    LanguageFile.clear();
    EXPECT_EQ(LangText(kMainSection, QStringLiteral("Msg1")), QString());
    EXPECT_TRUE(recorder.reports.isEmpty());
}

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

}  // namespace
}  // namespace quarlo
