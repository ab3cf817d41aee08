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

#include <gtest/gtest.h>

#include <functional>

#include <csignal>
#include <optional>

#include <sys/resource.h>

namespace quarlo {
namespace {

using test::failureOf;

const QByteArray kDefaultFile = test::writtenSettings("Francais", "11", true);

const Settings kDefaults{QStringLiteral("Francais"), 11, true};

void expectSettings(const Settings& actual, const Settings& expected)
{
    EXPECT_EQ(actual.Language, expected.Language);
    EXPECT_EQ(actual.Level, expected.Level);
    EXPECT_EQ(actual.UpdateAtStart, expected.UpdateAtStart);
}

class SettingsTest : public ::testing::Test {
protected:
    void writeSettings(const QByteArray& content) { test::writeFile(config.settingsFile(), content); }
    QByteArray settingsBytes() { return test::readFile(config.settingsFile()); }
    QStringList vexaFolder()
    {
        return QDir(config.path() + QStringLiteral("/Vexa")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }
    test::ConfigFolder config;
    test::ReportRecorder recorder;
};

TEST_F(SettingsTest, FirstRunUsesTheDefaultsAndCreatesTheFolder)
{
    Settings settings;
    LoadSettings(settings, SpecialFolder(kConfigFolder));
    expectSettings(settings, kDefaults);

    SaveSettings(settings, SpecialFolder(kConfigFolder));
    EXPECT_EQ(settingsBytes(), kDefaultFile);
    EXPECT_EQ(vexaFolder(), QStringList{QStringLiteral("Quarlo v2.ini")}) << "no temporary file left";
    EXPECT_TRUE(recorder.reports.isEmpty());
}

TEST_F(SettingsTest, AFileHeldByAnotherProcessGivesTheDefaultsAndIsNotReplacedByThem)
{
    const QByteArray own =
        "[Vexa - Quarlo v2.0 - Config]\r\nLangue=English\r\nNiveau=101\r\nUpdateAtStart=False\r\n";
    writeSettings(own);
    test::HeldByChild child(config.settingsFile());
    Settings settings;
    LoadSettings(settings, SpecialFolder(kConfigFolder));
    expectSettings(settings, kDefaults);
    EXPECT_TRUE(recorder.reports.isEmpty());

    EXPECT_EQ(failureOf([&] { SaveSettings(settings, SpecialFolder(kConfigFolder)); }),
              err::kPermissionDenied);
    EXPECT_EQ(settingsBytes(), own) << "the player's own settings stay";
}

TEST_F(SettingsTest, AConfigurationFolderWithWildcardsInItsPathLoads)
{
    const QString odd = config.path() + QStringLiteral("/what? *really*/");
    test::writeFile(settingsFilePath(odd),
                    "[Vexa - Quarlo v2.0 - Config]\r\nLangue=English\r\nNiveau=101\r\n"
                    "UpdateAtStart=False\r\n");
    Settings settings;
    LoadSettings(settings, odd);
    expectSettings(settings, {QStringLiteral("English"), 101, false});
    SaveSettings(settings, odd);
    EXPECT_TRUE(test::readFile(settingsFilePath(odd)).contains("Niveau=101"));
}

TEST_F(SettingsTest, AnEightBitFileComesBackByteForByte)
{
    QByteArray windows = kDefaultFile;
    windows.replace("Langue=Francais", "Langue=Fran\xe7" "ais");
    writeSettings(windows);
    Settings settings;
    LoadSettings(settings, SpecialFolder(kConfigFolder));
    EXPECT_EQ(settings.Language, QStringLiteral("Fran\u00e7ais"));
    SaveSettings(settings, SpecialFolder(kConfigFolder));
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
             QFile::setPermissions(config.settingsFile(), QFile::WriteOwner);
         },
         err::kPermissionDenied},
        {"far larger than any settings file",
         [this] { writeSettings(kDefaultFile + QByteArray(2 * 1024 * 1024, '#')); },
         err::kPathFileAccess},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(config.settingsFile());
        c.make();
        Settings settings;
        test::OrdinaryUserFiles ordinaryUser;
        EXPECT_EQ(failureOf([&] { LoadSettings(settings, SpecialFolder(kConfigFolder)); }),
                  c.failure);
    }
}

TEST_F(SettingsTest, AFolderThatMayNotBeCreatedSaysPermissionDenied)
{
    QFile::setPermissions(config.path(), QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther
                                             | QFile::ExeOther);
    int failure = 0;
    {
        test::OrdinaryUserFiles ordinaryUser;
        failure = failureOf([] { SaveSettings(kDefaults, SpecialFolder(kConfigFolder)); });
    }
    QFile::setPermissions(config.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                             | QFile::ReadOther | QFile::ExeOther);
    EXPECT_EQ(failure, err::kPermissionDenied);
}

TEST_F(SettingsTest, ValuesConvertStrictly)
{
    struct Case {
        const char* name;
        const char* langue;  // nullptr: no such line
        const char* update;
        const char* niveau;
        Settings expected;   // afterwards; after a failure, unread fields hold the defaults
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
        {"yes", "English", "yes", "11", {"English", 11, true}, err::kTypeMismatch},
        {"empty UpdateAtStart", "English", "", "11", {"English", 11, true}, err::kTypeMismatch},
        {"no UpdateAtStart", "English", nullptr, "11", {"English", 11, true}, err::kTypeMismatch},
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
        EXPECT_EQ(strictNumber(shortestNumberText(c.level)), c.level) << "reads back";
    }
}

TEST_F(SettingsTest, RewritesAreByteIdenticalWhateverTheFileHeld)
{
    const Settings settings{QStringLiteral("Fran\u00e7ais"), 2.5, false};
    const QByteArray expected = test::writtenSettings("Fran\xc3\xa7" "ais", "2.5", false);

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
        SaveSettings(settings, SpecialFolder(kConfigFolder));
        EXPECT_EQ(settingsBytes(), expected);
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
    const std::optional<FileStamp> first = fileStamp(config.settingsFile());
    ASSERT_TRUE(first);

    SaveSettings(kDefaults, SpecialFolder(kConfigFolder));
    EXPECT_EQ(fileStamp(config.settingsFile()), first);

    const Settings changed{QStringLiteral("English"), 101, false};
    SaveSettings(changed, SpecialFolder(kConfigFolder));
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
    QFile::setPermissions(vexa, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther);
    {
        test::OrdinaryUserFiles ordinaryUser;
        EXPECT_EQ(failureOf([] { SaveSettings(kDefaults, SpecialFolder(kConfigFolder)); }),
                  err::kPermissionDenied);
    }
    QFile::setPermissions(vexa, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_EQ(settingsBytes(), old);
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
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = previous;
    small.rlim_cur = 64;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const int failure = failureOf([] {
        SaveSettings({QStringLiteral("English"), 101, false}, SpecialFolder(kConfigFolder));
    });
    ::setrlimit(RLIMIT_FSIZE, &previous);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_EQ(failure, err::kDeviceIo);
    EXPECT_EQ(settingsBytes(), old);
    EXPECT_EQ(vexaFolder(), QStringList{QStringLiteral("Quarlo v2.ini")});
}

TEST_F(SettingsTest, AFolderThatCannotBeMadeFailsTheSave)
{
    // A file stands where the configuration folder should be.
    const QString blocker = config.path() + QStringLiteral("/blocker");
    test::writeFile(blocker, "x");
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(blocker + QStringLiteral("/config")));
    EXPECT_EQ(failureOf([] { SaveSettings(kDefaults, SpecialFolder(kConfigFolder)); }), err::kPathNotFound);
    EXPECT_EQ(test::readFile(blocker), QByteArray("x"));
}

}  // namespace
}  // namespace quarlo
