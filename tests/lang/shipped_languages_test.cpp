// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Vexa
#include "lang/catalogue.h"
#include "lang/readini.h"

#include <QDir>
#include <QLibraryInfo>
#include <QSet>
#include <QTranslator>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace quarlo {
namespace {

// Lists the full path of each regular file matching *.lng directly inside the source tree's
// Langues folder, in the order QDir sorts them; a missing folder gives an empty list, so the loops
// below then check nothing.
QStringList shippedLanguageFiles()
{
    const QDir dir(QStringLiteral(QUARLO_SOURCE_DATA_DIR "/Langues"));
    QStringList files;
    for (const QString& name : dir.entryList({QStringLiteral("*.lng")}, QDir::Files))
        files << dir.filePath(name);
    return files;
}

// Turns the Latin-1 section and key names into QString for ReadIni; the tests below treat an empty
// result as a key the file lacks.
QString text(const QString& file, const char* section, const char* key)
{
    return ReadIni(file, QString::fromLatin1(section), QString::fromLatin1(key));
}

TEST(ShippedLanguages, FrenchIsThereAsTheDefaultBesideTheOthers)
{
    for (const char* language : {"Francais", "English", "Deutsch", "Espanol"}) {
        // The path is built just as shippedLanguageFiles builds it, so the check is exact string
        // equality, and a file named with other case or spelling fails.
        EXPECT_TRUE(shippedLanguageFiles().contains(QStringLiteral(QUARLO_SOURCE_DATA_DIR)
                                                    + "/Langues/" + language + ".lng"))
            << language;
    }
}

TEST(ShippedLanguages, EveryFileHoldsEveryKey)
{
    const QStringList files = shippedLanguageFiles();
    // Keeps the test from passing with nothing checked when no language file is found.
    ASSERT_GE(files.size(), 2);
    for (const QString& file : files) {
        for (const auto& entry : kCatalogue) {
            SCOPED_TRACE(file.toStdString() + " " + entry.section + "/" + entry.key);
            EXPECT_FALSE(text(file, entry.section, entry.key).isEmpty());
        }
    }
}

TEST(ShippedLanguages, NoValueIsCutAndReportLabelsKeepTheirSpace)
{
    for (const QString& file : shippedLanguageFiles()) {
        for (const auto& entry : kCatalogue) {
            SCOPED_TRACE(file.toStdString() + " " + entry.section + "/" + entry.key);
            // A value must stay at 1022 characters or fewer; one of 1023 or more fails.
            EXPECT_LT(text(file, entry.section, entry.key).size(), 1023) << "the reader cuts it";
        }
        // The error number, description and source follow these labels directly.
        for (const char* key : {"Bug1", "Bug2", "Bug3"}) {
            SCOPED_TRACE(file.toStdString() + " " + key);
            // endsWith looks for a plain space only, so a label ending in a tab or a non-breaking
            // space fails.
            EXPECT_TRUE(text(file, "Vexa - Quarlo - Main", key).endsWith(u' '));
        }
    }
}

// Newer than the catalogue (the program has an English text for a file without it):
// the box that says where a settings file that gave nothing went names both files.
TEST(ShippedLanguages, EachSaysWhereAnUnusableSettingsFileWent)
{
    for (const QString& file : shippedLanguageFiles()) {
        SCOPED_TRACE(file.toStdString());
        const QString said = text(file, "Vexa - Quarlo - Main", "ConfigAbime");
        // Both placeholders must be present; their order and how often each appears are not
        // checked.
        EXPECT_TRUE(said.contains(QStringLiteral("%1")) && said.contains(QStringLiteral("%2")));
    }
}

// Which menu each caption key belongs to, for the access-key check; the main
// section's unless a section is named.
struct Caption {
    const char* key;
    const char* section = "Vexa - Quarlo - Main";
};
// Keyed by pointer, so std::less orders the menus by address, not by name; the order does not
// matter because each menu is checked on its own.
const std::map<const char*, std::vector<Caption>> kMenus = {
    {"main window", {{"Fichier"}, {"Options"}, {"Aide"}, {"Essayer"}, {"Lancer"}}},
    {"File", {{"NewGame"}, {"Ouvrir"}, {"Save"}, {"Menu", "Vexa - Quarlo - Scores"}, {"Quitter"}}},
    {"Options", {{"Langues"}, {"UpdateAtStart"}, {"Niveau"}}},
    {"Level", {{"10"}, {"100"}, {"1000"}, {"10000"}, {"100000"}}},
    {"Help", {{"Update"}, {"Don"}, {"Regles"}, {"About"}}},
    {"Scores window", {{"Effacer", "Vexa - Quarlo - Scores"}, {"Fermer", "Vexa - Quarlo - Scores"}}},
};

TEST(ShippedLanguages, CaptionsOfOneMenuUseDistinctAccessKeys)
{
    // Matches the first & not preceded by & and followed by a non-&, so && stays a literal
    // ampersand: in "&&Save &as" neither of the first two ampersands matches, and the capture is
    // "a".
    static const QRegularExpression accessKey(QStringLiteral("(?<!&)&([^&])"));
    for (const QString& file : shippedLanguageFiles()) {
        for (const auto& [menu, captions] : kMenus) {
            // Starts empty for each menu: a letter may repeat across menus but not within one.
            std::set<QString> used;
            for (const Caption& caption : captions) {
                SCOPED_TRACE(file.toStdString() + " " + menu + " " + caption.key);
                const auto match = accessKey.match(text(file, caption.section, caption.key));
                // ASSERT ends the whole test at the first caption without an access key, so the
                // files after it go unchecked.
                ASSERT_TRUE(match.hasMatch()) << "no access key";
                // Lowercased, so &F and &f count as one key; insert's second is false when the
                // letter was already taken.
                EXPECT_TRUE(used.insert(match.captured(1).toLower()).second) << "used twice";
            }
        }
    }
}

TEST(ShippedLanguages, EachSaysItsLocaleForWhichQtHasTextsAndNamesForScreenReaders)
{
    // The folder of Qt's own installed translations, so the result depends on what the machine has
    // installed.
    const QString qtTexts = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    QSet<QString> locales;
    for (const QString& file : shippedLanguageFiles()) {
        SCOPED_TRACE(file.toStdString());
        const QString locale = text(file, "Vexa - Quarlo - Desktop", "Locale");
        EXPECT_FALSE(locale.isEmpty());
        // QTranslator::load also tries shorter names cut at the last underscore, so a locale such
        // as fr_FR can be satisfied by qtbase_fr.qm.
        EXPECT_TRUE(QTranslator().load(QStringLiteral("qtbase_") + locale, qtTexts))
            << locale.toStdString() << " (package qt6-translations-l10n)";
        // Checked before the insert, so the second file with a locale fails, not the first.
        EXPECT_FALSE(locales.contains(locale)) << "two files for one locale";
        locales.insert(locale);
        for (const char* key : {"History", "HistoryHelp", "EntryHelp"})
            EXPECT_FALSE(text(file, "Vexa - Quarlo - Desktop", key).isEmpty()) << key;
        // The History name must not repeat the Essayer caption, so the two controls do not share
        // one name.
        EXPECT_NE(text(file, "Vexa - Quarlo - Desktop", "History"),
                  text(file, "Vexa - Quarlo - Main", "Essayer"));
    }
}

}  // namespace
}  // namespace quarlo
