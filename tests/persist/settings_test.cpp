// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Vexa
#include "persist/conversions.h"
#include "persist/settings.h"
#include "failure/failure.h"
#include "support/configfolder.h"
#include "support/fixtures.h"
#include "support/reportrecorder.h"
#include "util/fileio.h"
#include "util/files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QStringEncoder>

#include <gtest/gtest.h>

#include <functional>

#include <csignal>
#include <optional>

#include <sys/resource.h>

namespace quarlo {
namespace {

using test::failureOf;

// The exact bytes of a first run's file as test::writtenSettings lays them out; the tests compare
// whole files against it.
const QByteArray kDefaultFile = test::writtenSettings("Francais", "11", true);

// Fields in order: Language, Level, UpdateAtStart.
const Settings kDefaults{QStringLiteral("Francais"), 11, true};

// Level is compared as an exact double.
void expectSettings(const Settings& actual, const Settings& expected)
{
    EXPECT_EQ(actual.Language, expected.Language);
    EXPECT_EQ(actual.Level, expected.Level);
    EXPECT_EQ(actual.UpdateAtStart, expected.UpdateAtStart);
}

class SettingsTest : public ::testing::Test {
protected:
    // Writes raw bytes at the settings file's path in the configuration folder.
    void writeSettings(const QByteArray& content) { test::writeFile(config.settingsFile(), content); }
    QByteArray settingsBytes() { return test::readFile(config.settingsFile()); }
    // Lists hidden entries too, so any file left beside the settings file shows up in the checks.
    QStringList vexaFolder()
    {
        return QDir(config.path() + QStringLiteral("/Vexa")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }
    test::ConfigFolder config;
    // Its reports must stay empty: loading and saving leave reporting to the caller.
    test::ReportRecorder recorder;
};

TEST_F(SettingsTest, FirstRunUsesTheDefaultsAndCreatesTheFolder)
{
    Settings settings;
    // With no file, the values stay the defaults and the load raises no failure.
    LoadSettings(settings, SpecialFolder(kConfigFolder));
    expectSettings(settings, kDefaults);

    SaveSettings(settings, SpecialFolder(kConfigFolder));
    EXPECT_EQ(settingsBytes(), kDefaultFile);
    // Creates the Vexa folder with Quarlo v2.ini as its only entry.
    EXPECT_EQ(vexaFolder(), QStringList{QStringLiteral("Quarlo v2.ini")}) << "no temporary file left";
    EXPECT_TRUE(recorder.reports.isEmpty());
}

TEST_F(SettingsTest, AFileHeldByAnotherProcessGivesTheDefaultsAndIsNotReplacedByThem)
{
    const QByteArray own =
        "[Vexa - Quarlo v2.0 - Config]\r\nLangue=English\r\nNiveau=101\r\nUpdateAtStart=False\r\n";
    writeSettings(own);
    // The file stays held by a child process for as long as child lives.
    test::HeldByChild child(config.settingsFile());
    Settings settings;
    LoadSettings(settings, SpecialFolder(kConfigFolder));
    // A held file gives the defaults, with neither a failure nor a report.
    expectSettings(settings, kDefaults);
    EXPECT_TRUE(recorder.reports.isEmpty());

    // Saving while the file is still held fails, and the file keeps the player's values.
    EXPECT_EQ(failureOf([&] { SaveSettings(settings, SpecialFolder(kConfigFolder)); }),
              err::kPermissionDenied);
    EXPECT_EQ(settingsBytes(), own) << "the player's own settings stay";
}

// The defaults of a start that found the file held were never read from it: once the
// file is free, they do not replace the player's values.
TEST_F(SettingsTest, TheDefaultsOfAHeldFileDoNotReplaceItOnceFree)
{
    const QByteArray own = test::writtenSettings("English", "101", false);
    writeSettings(own);
    Settings settings;
    {
        // The scope ends the hold before the saves below.
        test::HeldByChild child(config.settingsFile());
        LoadSettings(settings, SpecialFolder(kConfigFolder));
    }
    expectSettings(settings, kDefaults);
    SaveSettings(settings, SpecialFolder(kConfigFolder));
    // The defaults were never read from the file, so an unchanged save leaves its bytes as they
    // were.
    EXPECT_EQ(settingsBytes(), own);
    settings.Level = 1001;
    SaveSettings(settings, SpecialFolder(kConfigFolder));
    // Only the level, the one value the run changed, replaces the file's value; Langue and
    // UpdateAtStart stay English and False from the file, not the defaults held in settings.
    EXPECT_EQ(settingsBytes(), test::writtenSettings("English", "1001", false))
        << "what the run chose, over the values of the file";
    EXPECT_TRUE(recorder.reports.isEmpty());
}

TEST_F(SettingsTest, AConfigurationFolderWithWildcardsInItsPathLoads)
{
    // The folder path holds ? and *, so it must be used as given, not as a pattern.
    const QString odd = config.path() + QStringLiteral("/what? *really*/");
    test::writeFile(settingsFilePath(odd),
                    "[Vexa - Quarlo v2.0 - Config]\r\nLangue=English\r\nNiveau=101\r\n"
                    "UpdateAtStart=False\r\n");
    Settings settings;
    // LoadSettings also takes a folder path directly.
    LoadSettings(settings, odd);
    expectSettings(settings, {QStringLiteral("English"), 101, false});
    SaveSettings(settings, odd);
    // Checks only that the level survives the save.
    EXPECT_TRUE(test::readFile(settingsFilePath(odd)).contains("Niveau=101"));
}

TEST_F(SettingsTest, AnEightBitFileComesBackByteForByte)
{
    QByteArray windows = kDefaultFile;
    // \xe7 on its own is not valid UTF-8, so the file is read as 8-bit text.
    windows.replace("Langue=Francais", "Langue=Fran\xe7" "ais");
    writeSettings(windows);
    Settings settings;
    LoadSettings(settings, SpecialFolder(kConfigFolder));
    EXPECT_EQ(settings.Language, QStringLiteral("Fran\u00e7ais"));
    SaveSettings(settings, SpecialFolder(kConfigFolder));
    // Nothing changed, so the 8-bit bytes stay as they were.
    EXPECT_EQ(settingsBytes(), windows);
}

TEST_F(SettingsTest, FilesThatCannotBeReadSayWhy)
{
    struct Case {
        const char* name;
        std::function<void()> make;
        int failure;
    } cases[] = {
        {"unreadable",
         [this] {
             writeSettings(kDefaultFile);
             // Write-only for the owner, so the file cannot be read.
             QFile::setPermissions(config.settingsFile(), QFile::WriteOwner);
         },
         err::kPermissionDenied},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts with no settings file.
        QFile::remove(config.settingsFile());
        c.make();
        Settings settings;
        test::OrdinaryUserFiles ordinaryUser;
        EXPECT_EQ(failureOf([&] { LoadSettings(settings, SpecialFolder(kConfigFolder)); }),
                  c.failure);
    }
}

// Values never read are never written over the file's own: a start that could not
// read the settings leaves them for the next start, whatever failed.
TEST_F(SettingsTest, SettingsThatCouldNotBeReadAreNotWrittenOver)
{
    const QByteArray players = test::writtenSettings("English", "1001", false);
    struct Case {
        const char* name;
        QByteArray content;
        bool unreadable;   // for an ordinary user
        int failure;       // at the load
        // Written when the run chose a level (101): the file's language, when it has one,
        // is kept; nothing at all when the file cannot be read even now. Until then the
        // file stays as it was, but where it held values to mend.
        std::optional<QByteArray> afterChange;
    } cases[] = {
        {"unreadable", players, true, err::kPermissionDenied, std::nullopt},
        {"no UpdateAtStart", "[Vexa - Quarlo v2.0 - Config]\r\nLangue=English\r\nNiveau=1001\r\n",
         false, err::kTypeMismatch, test::writtenSettings("English", "101", false)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeSettings(c.content);
        // The permissions drop before the ordinary-user scope opens.
        if (c.unreadable)
            QFile::setPermissions(config.settingsFile(), QFile::WriteOwner);
        {
            std::optional<test::OrdinaryUserFiles> ordinaryUser;
            if (c.unreadable)
                ordinaryUser.emplace();
            Settings settings;
            EXPECT_EQ(failureOf([&] { LoadSettings(settings, SpecialFolder(kConfigFolder)); }),
                      c.failure);
            // A save of unchanged values succeeds in both cases, since it writes nothing.
            EXPECT_EQ(failureOf([&] { SaveSettings(settings, SpecialFolder(kConfigFolder)); }), 0);
            settings.Level = 101;
            const int failure =
                failureOf([&] { SaveSettings(settings, SpecialFolder(kConfigFolder)); });
            // A save after the change succeeds exactly when afterChange holds bytes; for the
            // unreadable file it fails.
            EXPECT_EQ(failure == 0, c.afterChange.has_value());
        }
        // Read and write come back, so the bytes can be checked and the next case can overwrite
        // the file.
        QFile::setPermissions(config.settingsFile(), QFile::ReadOwner | QFile::WriteOwner);
        // Where no change could be written, the content is unchanged; otherwise the file is
        // mended, with the missing UpdateAtStart written as False, Langue kept and level 101.
        EXPECT_EQ(settingsBytes(), c.afterChange.value_or(c.content));
        // Only the settings file remains: nothing was set aside or left beside it.
        EXPECT_EQ(vexaFolder().size(), 1);
    }
    EXPECT_TRUE(recorder.reports.isEmpty()) << "the caller reports";
}

// A file that gives none of its values is set aside beside itself, never over another
// file, and the run gets a first run's settings; it then writes them as a first run
// does, and the next start loads them.
TEST_F(SettingsTest, AFileThatGivesNothingIsSetAsideForAFirstRunsSettings)
{
    const QByteArray players = test::writtenSettings("English", "1001", false);
    const struct {
        const char* name;
        QByteArray content;
    } cases[] = {
        {"empty", ""},
        {"garbage", test::patternedBytes(3000)},
        {"far larger than any settings file", players + QByteArray(2 * 1024 * 1024, '#')},
        {"another section", "[Vexa - Quarlo v1.0 - Config]\r\nLangue=English\r\nNiveau=1001\r\n"},
        {"none of the keys", "[Vexa - Quarlo v2.0 - Config]\r\nLanguage=English\r\n;Niveau=1001\r\n"},
    };
    // The set-aside name is the settings file plus .damaged; an existing one is kept, so the new
    // one here becomes .damaged-2.
    const QString aside = config.settingsFile() + QStringLiteral(".damaged");
    // Supplies a first run's language; Deutsch shows up only when the load treats the run as a
    // first run.
    const auto desktop = [] { return QStringLiteral("Deutsch"); };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a fresh Vexa folder holding only the older set-aside file and the
        // case's content.
        QDir(config.path() + QStringLiteral("/Vexa")).removeRecursively();
        test::writeFile(aside, "an older one");
        writeSettings(c.content);
        Settings settings;
        std::optional<SettingsSetAside> setAside;
        // The load succeeds and returns where the file went, and the run gets Deutsch, 11 and
        // True.
        EXPECT_EQ(failureOf([&] { setAside = LoadSettings(settings, SpecialFolder(kConfigFolder), desktop); }), 0);
        expectSettings(settings, {QStringLiteral("Deutsch"), 11, true});
        ASSERT_TRUE(setAside);
        EXPECT_EQ(setAside->file, config.settingsFile());
        EXPECT_EQ(setAside->setAside, aside + QStringLiteral("-2"));
        // The set-aside file keeps the content exactly, the 2 MiB case included.
        EXPECT_EQ(test::readFile(aside + QStringLiteral("-2")), c.content);
        EXPECT_EQ(test::readFile(aside), "an older one");
        // The file was moved away, so its path is free.
        EXPECT_FALSE(QFile::exists(config.settingsFile()));

        SaveSettings(settings, SpecialFolder(kConfigFolder));
        EXPECT_EQ(settingsBytes(), test::writtenSettings("Deutsch", "11", true));
        Settings next;
        // Nothing is set aside this time: the written file gives its values.
        EXPECT_EQ(LoadSettings(next, SpecialFolder(kConfigFolder), desktop), std::nullopt);
        expectSettings(next, {QStringLiteral("Deutsch"), 11, true});
    }
    EXPECT_TRUE(recorder.reports.isEmpty());
}

// A run that changed nothing writes nothing: neither a default for a value the file
// lacks nor the values it read, in the program's spelling; the player's lines stay.
TEST_F(SettingsTest, ARunThatChangedNothingWritesNothing)
{
    // Spellings that differ from the program's: a comment before the section, no Langue, Niveau as
    // 1.01e2 and UpdateAtStart as 0.
    const QByteArray cases[] = {
        "# mine\r\n[Vexa - Quarlo v2.0 - Config]\r\n; no language\r\nNiveau=101\r\nUpdateAtStart=False\r\n",
        "[Vexa - Quarlo v2.0 - Config]\r\nLangue=English\r\nNiveau=1.01e2\r\nUpdateAtStart=0\r\n; mine\r\n",
    };
    for (const QByteArray& content : cases) {
        SCOPED_TRACE(content.constData());
        writeSettings(content);
        Settings settings;
        LoadSettings(settings, SpecialFolder(kConfigFolder));
        SaveSettings(settings, SpecialFolder(kConfigFolder));
        // The values are unchanged from the load, so the file stays byte for byte, comments and
        // spellings included.
        EXPECT_EQ(settingsBytes(), content);

        // Once the file is gone, the same unchanged values are written in the program's spelling,
        // 1.01e2 as 101.
        QFile::remove(config.settingsFile());
        SaveSettings(settings, SpecialFolder(kConfigFolder));
        EXPECT_TRUE(settingsBytes().contains("\r\nNiveau=101\r\n")) << "removed meanwhile: written again";

        settings.Level = 1001;
        SaveSettings(settings, SpecialFolder(kConfigFolder));
        EXPECT_TRUE(settingsBytes().contains("\r\nNiveau=1001\r\n")) << "a change is written";
    }
    EXPECT_TRUE(recorder.reports.isEmpty());
}

// What a value that failed left unread keeps the file's spelling; the failed value
// itself is mended, so that the next start loads.
TEST_F(SettingsTest, AFailedValueIsMendedAndTheValuesAfterItAreKept)
{
    // The values are read in the order Langue, UpdateAtStart, Niveau: yes fails, and Niveau after
    // it is never read.
    writeSettings("[Vexa - Quarlo v2.0 - Config]\r\nLangue=English\r\nUpdateAtStart=yes\r\n"
                  "Niveau= 1.50 \r\n");
    Settings settings;
    EXPECT_EQ(failureOf([&] { LoadSettings(settings, SpecialFolder(kConfigFolder)); }),
              err::kTypeMismatch);
    // English is read; the failed UpdateAtStart becomes False and the unread level stays 11.
    expectSettings(settings, {QStringLiteral("English"), 11, false});
    SaveSettings(settings, SpecialFolder(kConfigFolder));
    // The unread Niveau keeps the file's text 1.50 rather than the program's 1.5, and the failed
    // value is written as False.
    EXPECT_EQ(settingsBytes(), test::writtenSettings("English", "1.50", false));
    Settings again;
    LoadSettings(again, SpecialFolder(kConfigFolder));
    // The mended file loads without a failure.
    expectSettings(again, {QStringLiteral("English"), 1.5, false});
}

TEST_F(SettingsTest, Utf16FilesWithAByteOrderMarkAreRead)
{
    const QString text = QStringLiteral(
        "[Vexa - Quarlo v2.0 - Config]\r\nLangue=Fran\u00e7ais\r\nNiveau=1001\r\nUpdateAtStart=False\r\n");
    for (auto encoding : {QStringConverter::Utf16LE, QStringConverter::Utf16BE}) {
        SCOPED_TRACE(encoding == QStringConverter::Utf16LE ? "little-endian" : "big-endian");
        // The byte order mark is written first, ahead of the UTF-16 text in either byte order.
        writeSettings(QStringEncoder(encoding, QStringConverter::Flag::WriteBom)(text));
        Settings settings;
        LoadSettings(settings, SpecialFolder(kConfigFolder));
        expectSettings(settings, {QStringLiteral("Fran\u00e7ais"), 1001, false});
    }
}

// Only a first run gets the desktop's language: a settings path that holds anything
// at all is the player's, even when it cannot be read now.
TEST_F(SettingsTest, TheDesktopsLanguageIsForAFirstRunOnly)
{
    // Only the no-file case expects the desktop's Deutsch; a held file, a link loop, a folder and
    // a dangling link all give the default Francais.
    struct Case {
        const char* name;
        std::function<void()> make;
        const char* language;
    } cases[] = {
        {"no file", [] {}, "Deutsch"},
        {"held by another process", [this] { writeSettings(kDefaultFile); }, "Francais"},
        {"a loop of links",
         [this] { QFile::link(config.settingsFile(), config.settingsFile()); }, "Francais"},
        {"a folder", [this] { QDir().mkpath(config.settingsFile()); }, "Francais"},
        {"a link to nothing",
         [this] { QFile::link(config.path() + QStringLiteral("/gone"), config.settingsFile()); },
         "Francais"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(config.path() + QStringLiteral("/Vexa")).removeRecursively();
        QDir().mkpath(config.path() + QStringLiteral("/Vexa"));
        c.make();
        std::optional<test::HeldByChild> holder;
        // isFile follows links, so only the held case, which has a real file, gets a holder; the
        // others are not regular files.
        if (QFileInfo(config.settingsFile()).isFile())
            holder.emplace(config.settingsFile());
        Settings settings;
        LoadSettings(settings, SpecialFolder(kConfigFolder), [] { return QStringLiteral("Deutsch"); });
        expectSettings(settings, {QString::fromLatin1(c.language), 11, true});
    }
    EXPECT_TRUE(recorder.reports.isEmpty());
}

// What is not a regular file, or a link to one, stays as it is at shut-down; a loop
// fails as a missing path does, not as a broken device.
TEST_F(SettingsTest, WhatIsNoRegularFileIsNotReplaced)
{
    // Two links pointing at each other form a loop.
    QDir().mkpath(config.path() + QStringLiteral("/Vexa"));
    ASSERT_TRUE(QFile::link(config.settingsFile() + QStringLiteral(".b"), config.settingsFile()));
    ASSERT_TRUE(QFile::link(config.settingsFile(), config.settingsFile() + QStringLiteral(".b")));
    Settings settings;
    LoadSettings(settings, SpecialFolder(kConfigFolder));
    expectSettings(settings, kDefaults);
    // The save fails as for a missing path, and both links remain.
    EXPECT_EQ(failureOf([&] { SaveSettings(settings, SpecialFolder(kConfigFolder)); }),
              err::kPathNotFound);
    EXPECT_TRUE(QFileInfo(config.settingsFile()).isSymLink());
    EXPECT_TRUE(QFileInfo(config.settingsFile() + QStringLiteral(".b")).isSymLink());
}

// The level is written in the C text whatever the locale: "1,5" would not read back.
TEST_F(SettingsTest, AFractionalLevelIsWrittenInCTextUnderACommaLocale)
{
    // The current default locale, restored after the load.
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    ASSERT_EQ(QLocale().toString(1.5), QStringLiteral("1,5")) << "a comma locale indeed";
    // Saved under the comma locale.
    SaveSettings({QStringLiteral("Francais"), 1.5, true}, SpecialFolder(kConfigFolder));
    const QByteArray written = settingsBytes();
    Settings settings;
    const int failure = failureOf([&] { LoadSettings(settings, SpecialFolder(kConfigFolder)); });
    // Restored before the checks, so later tests run in the original locale even when a check
    // below fails.
    QLocale::setDefault(before);
    // Written with a point, as in the C locale.
    EXPECT_EQ(written, test::writtenSettings("Francais", "1.5", true));
    EXPECT_EQ(failure, 0);
    EXPECT_EQ(settings.Level, 1.5);
}

TEST_F(SettingsTest, AFolderThatMayNotBeCreatedSaysPermissionDenied)
{
    // The configuration folder loses its write permission, so the Vexa folder cannot be created in
    // it.
    QFile::setPermissions(config.path(), QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther
                                             | QFile::ExeOther);
    int failure = 0;
    {
        test::OrdinaryUserFiles ordinaryUser;
        failure = failureOf([] { SaveSettings(kDefaults, SpecialFolder(kConfigFolder)); });
    }
    // Restored before the check, so a failing check still leaves the folder writable.
    QFile::setPermissions(config.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                             | QFile::ReadOther | QFile::ExeOther);
    EXPECT_EQ(failure, err::kPermissionDenied);
}

TEST_F(SettingsTest, ValuesConvertStrictly)
{
    // UpdateAtStart accepts true or false in any case, or a number: 0 is false, and 1, -1 and 0.5
    // are true. Langue may be missing or empty, and %CRLF% in it is read as a line break. Niveau
    // is decimal with an optional sign, point and exponent, and the malformed forms below fail.
    // Values are read in the order Langue, UpdateAtStart, Niveau; those read before a failure keep
    // their values, so "no Niveau" keeps False.
    struct Case {
        const char* name;
        const char* langue;  // nullptr: no such line
        const char* update;
        const char* niveau;
        Settings expected;   // afterwards; after a failure: level 11, no update check
        int failure;
    } cases[] = {
        {"false", "English", "false", "5", {"English", 5, false}, 0},
        {"FALSE", "English", "FALSE", "101", {"English", 101, false}, 0},
        {"zero", "English", "0", "11", {"English", 11, false}, 0},
        {"one", "English", "1", "11", {"English", 11, true}, 0},
        {"minus one", "English", "-1", "11", {"English", 11, true}, 0},
        {"tRUE", "English", "tRUE", "11", {"English", 11, true}, 0},
        {"fraction", "English", "0.5", "11", {"English", 11, true}, 0},
        {"line break in Langue", "A%CRLF%B", "True", "11", {"A\r\nB", 11, true}, 0},
        {"no Langue", nullptr, "True", "11", {"", 11, true}, 0},
        {"empty Langue", "", "True", "11", {"", 11, true}, 0},
        {"any level", "X", "True", "-2.5e3", {"X", -2500, true}, 0},
        {"level with point", "X", "True", "7.", {"X", 7, true}, 0},
        {"level after point", "X", "True", "+.5E+1", {"X", 5, true}, 0},
        {"point alone", "English", "True", ".", {"English", 11, true}, err::kTypeMismatch},
        {"sign alone", "English", "True", "-", {"English", 11, true}, err::kTypeMismatch},
        {"bare exponent", "English", "True", "e5", {"English", 11, true}, err::kTypeMismatch},
        {"exponent without digits", "English", "True", "1e+", {"English", 11, true}, err::kTypeMismatch},
        {"two signs", "English", "True", "+-1", {"English", 11, true}, err::kTypeMismatch},
        {"other digits", "English", "True", "\xd9\xa1", {"English", 11, true}, err::kTypeMismatch},
        {"yes", "English", "yes", "11", {"English", 11, false}, err::kTypeMismatch},
        {"empty UpdateAtStart", "English", "", "11", {"English", 11, false}, err::kTypeMismatch},
        {"no UpdateAtStart", "English", nullptr, "11", {"English", 11, false}, err::kTypeMismatch},
        {"empty Niveau", "English", "True", "", {"English", 11, true}, err::kTypeMismatch},
        {"no Niveau", "English", "False", nullptr, {"English", 11, false}, err::kTypeMismatch},
        {"Niveau with text", "English", "True", "12abc", {"English", 11, true}, err::kTypeMismatch},
        {"Niveau with comma", "English", "True", "1,5", {"English", 11, true}, err::kTypeMismatch},
        {"Niveau line break", "English", "True", "5%CRLF%", {"English", 11, true}, err::kTypeMismatch},
        {"Niveau too large", "English", "True", "1e999", {"English", 11, true}, err::kOverflow},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray file = "[Vexa - Quarlo v2.0 - Config]\r\n";
        // Appends a key=value line ending in CRLF; a null value leaves the key out of the file.
        auto line = [&file](const char* key, const char* value) {
            if (value)
                file += QByteArray(key) + '=' + value + "\r\n";
        };
        line("Langue", c.langue);
        line("UpdateAtStart", c.update);
        line("Niveau", c.niveau);
        writeSettings(file);

        Settings settings;
        EXPECT_EQ(failureOf([&] { LoadSettings(settings, SpecialFolder(kConfigFolder)); }),
                  c.failure);
        expectSettings(settings, c.expected);
    }
    EXPECT_TRUE(recorder.reports.isEmpty()) << "the caller reports";
}

TEST_F(SettingsTest, LevelsAreWrittenAsShortestDecimalText)
{
    // The shortest text that reads back: -0.0 loses its sign as "0", 1e21 switches to the exponent
    // form "1e+21", and 123456789012345 stays plain.
    struct Case {
        double level;
        const char* text;
    } cases[] = {
        {11, "11"}, {101, "101"}, {1001, "1001"}, {10001, "10001"}, {100001, "100001"},
        {0, "0"}, {-0.0, "0"}, {5, "5"}, {-3, "-3"}, {2.5, "2.5"}, {0.1, "0.1"},
        {1e21, "1e+21"}, {123456789012345, "123456789012345"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(shortestNumberText(c.level), QString::fromLatin1(c.text));
        // -0.0 reads back as 0, which compares equal to -0.0, so the sign is not checked.
        EXPECT_EQ(strictNumber(shortestNumberText(c.level)), c.level) << "reads back";
    }
}

TEST_F(SettingsTest, RewritesAreByteIdenticalWhateverTheFileHeld)
{
    const Settings settings{QStringLiteral("Fran\u00e7ais"), 2.5, false};
    // The same values, with ç written as UTF-8 bytes.
    const QByteArray expected = test::writtenSettings("Fran\xc3\xa7" "ais", "2.5", false);

    // No file, the defaults, 5000 bytes of x, and an LF file with another section and an extra
    // key: each save ends in the same bytes, so none of the old content survives a rewrite.
    const std::optional<QByteArray> before[] = {
        std::nullopt,
        kDefaultFile,
        QByteArray(5000, 'x'),
        "; edited by hand\n[Other]\nKey=1\n[Vexa - Quarlo v2.0 - Config]\nNiveau=3\nExtra=kept?\n",
    };
    for (const auto& content : before) {
        SCOPED_TRACE(content ? content->left(20).constData() : "no file");
        QFile::remove(config.settingsFile());
        if (content)
            writeSettings(*content);
        // Saved without a load first.
        SaveSettings(settings, SpecialFolder(kConfigFolder));
        EXPECT_EQ(settingsBytes(), expected);
        // Nothing is left beside the file.
        EXPECT_EQ(vexaFolder().size(), 1);

        Settings loaded;
        LoadSettings(loaded, SpecialFolder(kConfigFolder));
        expectSettings(loaded, settings);
    }
    EXPECT_TRUE(recorder.reports.isEmpty());
}

TEST_F(SettingsTest, OnlyChangedSettingsReplaceTheFile)
{
    SaveSettings(kDefaults, SpecialFolder(kConfigFolder));
    // The written file must exist for it to have a stamp.
    const std::optional<FileStamp> first = fileStamp(config.settingsFile());
    ASSERT_TRUE(first);

    SaveSettings(kDefaults, SpecialFolder(kConfigFolder));
    // Equal values do not replace the file, so its stamp stays.
    EXPECT_EQ(fileStamp(config.settingsFile()), first);

    const Settings changed{QStringLiteral("English"), 101, false};
    SaveSettings(changed, SpecialFolder(kConfigFolder));
    // Different values replace the file, which gets a new stamp.
    EXPECT_NE(fileStamp(config.settingsFile()), first);
    Settings loaded;
    LoadSettings(loaded, SpecialFolder(kConfigFolder));
    expectSettings(loaded, changed);
    EXPECT_TRUE(recorder.reports.isEmpty());
}

TEST_F(SettingsTest, AFailedSaveLeavesTheOldFileAsItWas)
{
    const QByteArray old = "[Vexa - Quarlo v2.0 - Config]\r\nNiveau=101\r\n";
    writeSettings(old);
    const QString vexa = config.path() + QStringLiteral("/Vexa");
    // The Vexa folder becomes read-only, so no entry can be created or replaced in it.
    QFile::setPermissions(vexa, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther);
    {
        test::OrdinaryUserFiles ordinaryUser;
        EXPECT_EQ(failureOf([] { SaveSettings(kDefaults, SpecialFolder(kConfigFolder)); }),
                  err::kPermissionDenied);
    }
    // Writable again before the file is read back.
    QFile::setPermissions(vexa, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_EQ(settingsBytes(), old);
    // Nothing is left beside the file after the failure.
    EXPECT_EQ(vexaFolder(), QStringList{QStringLiteral("Quarlo v2.ini")});
}

TEST_F(SettingsTest, AWriteThatFailsHalfWayLeavesTheOldFileAsItWas)
{
    const QByteArray old = kDefaultFile;
    writeSettings(old);
    // Files may not grow beyond 64 bytes for a moment: the new content stops
    // half-way, as on a full disk.
    struct rlimit previous;
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &previous), 0);
    // With SIGXFSZ ignored, a write past the limit fails with an error instead of ending the test
    // process.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = previous;
    // Only the soft limit drops; the hard limit stays, so the old limit can be set back.
    small.rlim_cur = 64;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const int failure = failureOf([] {
        SaveSettings({QStringLiteral("English"), 101, false}, SpecialFolder(kConfigFolder));
    });
    ::setrlimit(RLIMIT_FSIZE, &previous);
    // The limit and the handler are back before any check runs.
    std::signal(SIGXFSZ, previousHandler);

    // A write cut short counts as a device I/O failure.
    EXPECT_EQ(failure, err::kDeviceIo);
    EXPECT_EQ(settingsBytes(), old);
    EXPECT_EQ(vexaFolder(), QStringList{QStringLiteral("Quarlo v2.ini")});
}

TEST_F(SettingsTest, AFolderThatCannotBeMadeFailsTheSave)
{
    // A file stands where the configuration folder should be.
    const QString blocker = config.path() + QStringLiteral("/blocker");
    // A plain file stands where a folder should be, so no folder can be made under it.
    test::writeFile(blocker, "x");
    // XDG_CONFIG_HOME now points below that plain file.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(blocker + QStringLiteral("/config")));
    // A folder that cannot be made under a file counts as a missing path.
    EXPECT_EQ(failureOf([] { SaveSettings(kDefaults, SpecialFolder(kConfigFolder)); }), err::kPathNotFound);
    // The blocking file is left untouched.
    EXPECT_EQ(test::readFile(blocker), QByteArray("x"));
}

}  // namespace
}  // namespace quarlo
