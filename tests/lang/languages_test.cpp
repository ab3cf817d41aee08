// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Vexa
#include "lang/languages.h"
#include "lang/langtext.h"
#include "lang/qttranslations.h"
#include "failure/failure.h"
#include "support/fixtures.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

namespace quarlo {
namespace {

// The folder's order is the file system's own, so entries are compared sorted.
QStringList sorted(QStringList names)
{
    std::sort(names.begin(), names.end());
    return names;
}

// Each case gets a fresh folder. A trailing "/" creates a folder instead of a file, and every file
// gets a one-section body.
TEST(LanguageNames, ListsTheLanguageFilesOfTheLanguesFolder)
{
    struct Case {
        const char* name;
        QStringList files;    // a name ending in "/" is a folder
        QStringList entries;  // sorted
    } cases[] = {
        {"two languages and a text file",
         {"Francais.lng", "English.lng", "lisezmoi.txt"},
         {"English", "Francais"}},
        {"the extension is compared case-sensitively",
         {"Francais.lng", "Capitals.LNG", "Mixed.Lng", "Old.lng.bak"},
         {"Francais"}},
        // Such names would leave no language name; the others must still be listed.
        {"names that are only the extension are skipped",
         {"Deutsch.lng", "lng", ".lng", "Zulu.lng", "Alpha.lng"},
         {"Alpha", "Deutsch", "Zulu"}},
        {"folders are not listed",
         {"Espanol.lng", "Dossier.lng/", "Dossier.lng/Inside.lng"},
         {"Espanol"}},
        {"an empty folder gives an empty list", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::ProgramFolder folder;
        for (const QString& file : c.files) {
            const QString path = folder.file(QStringLiteral("Langues/") + file);
            if (file.endsWith(u'/'))
                QDir().mkpath(path);
            else
                test::writeFile(path, "[Vexa - Quarlo - Main]\r\n");
        }
        // The listing is sorted, because the folder's order comes from the file system.
        EXPECT_EQ(sorted(languageNames(folder.path())), c.entries);
    }
}

TEST(LanguageNames, AMissingFolderIsAPathNotFound)
{
    test::ProgramFolder folder;
    ASSERT_TRUE(QDir(folder.file(QStringLiteral("Langues"))).removeRecursively());
    // Returns the number of the Failure that languageNames throws, or 0 when it throws nothing.
    auto number = [&] {
        try {
            languageNames(folder.path());
        } catch (const Failure& f) {
            return f.number();
        }
        return 0;
    };
    EXPECT_EQ(number(), err::kPathNotFound);
    // A plain file named Langues counts as a missing folder, giving the same number.
    test::writeFile(folder.file(QStringLiteral("Langues")), "not a folder");
    EXPECT_EQ(number(), err::kPathNotFound);
}

TEST(LanguageNames, EntriesThatCannotBeUsedAreSkippedAndTheRestListed)
{
    test::ProgramFolder folder;
    const QString langues = folder.file(QStringLiteral("Langues"));
    test::writeFile(langues + QStringLiteral("/English.lng"), "x");
    // The link points at itself, so following it can never reach a file.
    QFile::link(langues + QStringLiteral("/Loop.lng"), langues + QStringLiteral("/Loop.lng"));
    // The link points at "Gone", which does not exist, so nothing can be read through it.
    QFile::link(langues + QStringLiteral("/Gone"), langues + QStringLiteral("/Broken.lng"));
    // A name that is not UTF-8 could not be opened again by the name shown.
    const QByteArray latin = QFile::encodeName(langues) + "/Fran\xe7" "ais.lng";
    // fopen takes the raw bytes, so the file name on disk is exactly this non-UTF-8 byte sequence.
    FILE* f = std::fopen(latin.constData(), "w");
    ASSERT_TRUE(f);
    std::fclose(f);
    // The loop link, the broken link and the non-UTF-8 name are all dropped. English is the only
    // entry, so no sorting is needed.
    EXPECT_EQ(languageNames(folder.path()), QStringList{QStringLiteral("English")});
}

TEST(DesktopLanguage, PicksTheFileWrittenForTheDesktopsLocale)
{
    test::ProgramFolder folder;
    // "Silent" has an empty Locale value, and the C locale must still not pick it.
    const std::pair<const char*, const char*> files[] = {
        {"Francais", "fr"}, {"Brasileiro", "pt_BR"}, {"Portugues", "pt-PT"},
        {"English", "en"}, {"Silent", ""},
    };
    for (const auto& [name, locale] : files) {
        test::writeFile(folder.file(QStringLiteral("Langues/%1.lng").arg(QLatin1String(name))),
                        QByteArray("[Vexa - Quarlo - Desktop]\r\nLocale=") + locale + "\r\n");
    }
    // fr_CA falls back to the language alone, pt_BR matches in full, pt_PT matches "pt-PT" written
    // with a hyphen, and German and C match no file.
    const std::pair<QLocale, const char*> cases[] = {
        {QLocale(QLocale::French, QLocale::Canada), "Francais"},        // language alone
        {QLocale(QLocale::Portuguese, QLocale::Brazil), "Brasileiro"},  // language and country
        {QLocale(QLocale::Portuguese, QLocale::Portugal), "Portugues"},  // "-" as well as "_"
        {QLocale(QLocale::English, QLocale::Australia), "English"},
        {QLocale(QLocale::German, QLocale::Germany), ""},
        {QLocale::c(), ""},
    };
    for (const auto& [locale, expected] : cases) {
        SCOPED_TRACE(locale.name().toStdString());
        EXPECT_EQ(desktopLanguage(folder.path(), locale), QString::fromLatin1(expected));
    }
    QDir(folder.file(QStringLiteral("Langues"))).removeRecursively();
    // Once Langues is removed, the lookup gives an empty name instead of a failure.
    EXPECT_EQ(desktopLanguage(folder.path(), QLocale(QLocale::French)), QString()) << "no folder";
}

// The locale names the file of Qt's own texts: a name part, never a path.
TEST(QtTranslations, TheLocaleIsAFileNamePartOrNothing)
{
    test::ProgramFolder folder;
    const QString file = folder.file(QStringLiteral("Langues/Test.lng"));
    // LanguageFile is a global, so it is saved here and set back after the cases.
    const QString before = LanguageFile;
    LanguageFile = file;
    // Surrounding spaces are trimmed. A language part of two or three letters, alone or followed
    // by "_" parts, is kept. A hyphen, a slash, digits, non-ASCII letters, a dangling "_" or an
    // over-long part each give an empty result.
    const std::pair<const char*, const char*> cases[] = {
        {"fr", "fr"}, {"pt_BR", "pt_BR"}, {" zh_Hant_TW ", "zh_Hant_TW"}, {"fil_PH", "fil_PH"},
        {"", ""}, {"f", ""}, {"fran", ""}, {"fr_", ""}, {"_fr", ""}, {"fr_B", ""},
        {"fr_123456789", ""}, {"f1", ""}, {"pt-BR", ""}, {"../fr", ""}, {"fr/x", ""},
        {"fr_\xc3\xa9t", ""},
    };
    for (const auto& [written, expected] : cases) {
        SCOPED_TRACE(written);
        test::writeFile(file, QByteArray("[Vexa - Quarlo - Desktop]\r\nLocale=") + written + "\r\n");
        EXPECT_EQ(languageLocale(), QString::fromUtf8(expected));
    }
    LanguageFile = before;
}

}  // namespace
}  // namespace quarlo
