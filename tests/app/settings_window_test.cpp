// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Vexa
// Start-up and shut-down with the settings file: the window reads it before it
// shows and writes it when it closes, also when the program is asked to end.
#include "app/mainwindow.h"
#include "lang/langtext.h"
#include "persist/settings.h"
#include "platform/quitsignals.h"
#include "support/configfolder.h"
#include "support/fixtures.h"
#include "support/scriptedmodal.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <csignal>

namespace quarlo {
namespace {

const QByteArray kSettingsTexts =
    "[Vexa - Quarlo - Main]\r\nFichier=&File\r\nLancer=&Try\r\nTester=Intro\r\nEssayer=&Guess:\r\n";

QByteArray settingsFile(const char* update, const char* niveau)
{
    QByteArray file = "[Vexa - Quarlo v2.0 - Config]\r\nLangue=English\r\n";
    if (update)
        file += QByteArray("UpdateAtStart=") + update + "\r\n";
    if (niveau)
        file += QByteArray("Niveau=") + niveau + "\r\n";
    return file;
}

class SettingsWindowTest : public ::testing::Test {
protected:
    SettingsWindowTest()
    {
        // Start-up builds the language file's path itself: leave it unset.
        for (const char* language : {"Francais", "English"})
            test::writeFile(languageFilePath(folder.path(), QString::fromLatin1(language)), kSettingsTexts);
    }

    MainWindow& newWindow()
    {
        window = std::make_unique<MainWindow>();
        return *window;
    }
    QAction* item(const char* name) { return window->findChild<QAction*>(QString::fromLatin1(name)); }
    template <class T>
    T* child(const char* name) { return window->findChild<T*>(QString::fromLatin1(name)); }
    bool reported(int procedure)
    {
        return modal.boxes.size() == 1
            && modal.boxes[0].prompt.contains(QStringLiteral("ID : %1\r\n").arg(procedure));
    }
    QByteArray saved() { return test::readFile(config.settingsFile()); }

    test::ProgramFolder folder;
    test::ConfigFolder config;
    test::ScriptedModal modal;
    std::unique_ptr<MainWindow> window;
};

TEST_F(SettingsWindowTest, TheLevelChosenIsKeptForTheNextRun)
{
    ASSERT_TRUE(newWindow().main_Load());
    EXPECT_EQ(LanguageFile, folder.file(QStringLiteral("Langues/Francais.lng")));
    EXPECT_TRUE(item("a")->isChecked());
    EXPECT_TRUE(item("UpdateAtStart")->isChecked());
    EXPECT_FALSE(QFile::exists(config.settingsFile())) << "nothing is written at start";

    item("d")->trigger();
    EXPECT_TRUE(window->close());
    EXPECT_EQ(saved(), test::writtenSettings("Francais", "10001", true));

    newWindow().main_Load();
    EXPECT_EQ(window->settings().Level, 10001);
    EXPECT_TRUE(item("d")->isChecked());
    EXPECT_FALSE(item("a")->isChecked());
    EXPECT_TRUE(modal.boxes.isEmpty());
}

TEST_F(SettingsWindowTest, AFileHeldByAnotherProcessAtStartGivesTheDefaults)
{
    test::writeFile(config.settingsFile(), settingsFile("False", "101"));
    test::HeldByChild holder(config.settingsFile());
    newWindow().main_Load();
    EXPECT_EQ(window->settings().Level, 11);
    EXPECT_EQ(window->settings().Language, QStringLiteral("Francais"));
    EXPECT_TRUE(item("a")->isChecked());
    EXPECT_TRUE(item("UpdateAtStart")->isChecked());
    EXPECT_EQ(child<QPushButton>("Command1")->text(), QStringLiteral("&Try"));
    EXPECT_TRUE(modal.boxes.isEmpty());
}

// The start-up still ends at the failure, but the values not read keep their
// defaults: the game is playable at once and the next start plays normally.
TEST_F(SettingsWindowTest, AValueThatDoesNotConvertStopsTheLoadAndTheNextShutDownMendsIt)
{
    struct Case {
        const char* name;
        const char* update;
        const char* niveau;
        bool updateRead;
        const char* written;  // the lines after Langue written at shut-down
        double nextLevel;
    } cases[] = {
        {"no Niveau", "0", nullptr, false, "Niveau=11\r\nUpdateAtStart=False\r\n", 11},
        // The check stays off, as the menu showed it; the level never read stays the file's.
        {"UpdateAtStart yes", "yes", "101", false, "Niveau=101\r\nUpdateAtStart=False\r\n", 101},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        modal.boxes.clear();
        LanguageFile.clear();
        test::writeFile(config.settingsFile(), settingsFile(c.update, c.niveau));
        modal.answer(box::kAnswerNo);

        EXPECT_TRUE(newWindow().main_Load()) << "the window opens all the same";
        EXPECT_TRUE(reported(7));
        EXPECT_EQ(window->settings().Language, QStringLiteral("English"));
        EXPECT_EQ(window->settings().Level, 11);
        EXPECT_EQ(window->settings().UpdateAtStart, c.updateRead);
        // None of the later steps ran: design captions, no marks but item a's.
        EXPECT_EQ(LanguageFile, QString());
        EXPECT_EQ(child<QMenu>("Fichiers")->title(), QStringLiteral("&"));
        EXPECT_EQ(child<QPushButton>("Command1")->text(), QString());
        EXPECT_EQ(child<QLabel>("Label1")->text(), QString());
        EXPECT_EQ(test::shownHistory(*window), QString());
        EXPECT_TRUE(item("a")->isChecked());
        EXPECT_FALSE(item("UpdateAtStart")->isChecked());

        window->close();
        EXPECT_TRUE(saved().endsWith(QByteArray("\r\nLangue=English\r\n") + c.written))
            << saved().toStdString();
        newWindow().main_Load();
        EXPECT_EQ(modal.boxes.size(), 1) << "the mended file loads";
        EXPECT_EQ(window->settings().Level, c.nextLevel);
    }
}

// A settings file that gives none of its values (another tool emptied it, damage,
// someone else's file) is set aside: this start plays with a first run's settings and
// texts, the player is told once where the file went, and the next start is a normal
// one.
TEST_F(SettingsWindowTest, ASettingsFileThatGivesNothingIsSetAsideAndThePlayerToldOnce)
{
    const QByteArray players = settingsFile("False", "1001");
    struct Case {
        const char* name;
        QByteArray content;
    } cases[] = {
        {"far larger than any settings file", players + QByteArray(2 * 1024 * 1024, '#')},
        {"empty", ""},
        {"garbage", test::patternedBytes(500)},
        {"another section", "[Quarlo]\r\nLangue=English\r\nNiveau=1001\r\nUpdateAtStart=False\r\n"},
    };
    const QString aside = config.settingsFile() + QStringLiteral(".damaged");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        modal.boxes.clear();
        LanguageFile.clear();
        QFile::remove(aside);
        test::writeFile(config.settingsFile(), c.content);
        modal.answer(box::kAnswerOk);
        newWindow().main_Load();
        ASSERT_EQ(modal.boxes.size(), 1);
        EXPECT_EQ(modal.boxes[0].style, box::kExclamation);
        // In English: this language file lacks the text.
        EXPECT_EQ(modal.boxes[0].prompt,
                  QStringLiteral("Quarlo could not read its settings in ") + config.settingsFile()
                      + QStringLiteral(". That file has been kept as ") + aside
                      + QStringLiteral(", and Quarlo starts with new settings."));
        EXPECT_EQ(test::readFile(aside), c.content) << "kept whole";
        EXPECT_EQ(LanguageFile, folder.file(QStringLiteral("Langues/Francais.lng")));
        EXPECT_EQ(child<QPushButton>("Command1")->text(), QStringLiteral("&Try"));
        EXPECT_TRUE(item("a")->isChecked());
        child<QLineEdit>("Text2")->setText(QStringLiteral("0"));  // never the secret
        window->Command1_Click();
        EXPECT_EQ(window->game().Tries, 1) << "the guess is taken";
        window->close();
        EXPECT_EQ(saved(), test::writtenSettings("Francais", "11", true));

        newWindow().main_Load();
        EXPECT_EQ(modal.boxes.size(), 1) << "a normal start";
        EXPECT_EQ(child<QPushButton>("Command1")->text(), QStringLiteral("&Try"));
        window->close();
    }
}

// A file that names no language the game has (no Langue line, an empty one, a
// language no longer shipped) keeps its name, but this start plays with the texts of
// the default language, and a run that changed nothing leaves the file as it was.
TEST_F(SettingsWindowTest, AFileNamingNoShippedLanguageStillPlaysAndStaysAsItWas)
{
    struct Case {
        const char* name;
        QByteArray content;
        const char* language;
    } cases[] = {
        {"no Langue line", "# mine\r\n[Vexa - Quarlo v2.0 - Config]\r\nNiveau=101\r\nUpdateAtStart=False\r\n", ""},
        {"an empty Langue", "[Vexa - Quarlo v2.0 - Config]\r\nLangue=\r\nNiveau=101\r\nUpdateAtStart=False\r\n", ""},
        {"a language no longer shipped", "[Vexa - Quarlo v2.0 - Config]\r\nLangue=Klingon\r\nNiveau=101\r\nUpdateAtStart=False\r\n", "Klingon"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LanguageFile.clear();
        test::writeFile(config.settingsFile(), c.content);
        ASSERT_TRUE(newWindow().main_Load());
        EXPECT_TRUE(modal.boxes.isEmpty());
        EXPECT_EQ(window->settings().Language, QString::fromLatin1(c.language));
        EXPECT_EQ(LanguageFile, folder.file(QStringLiteral("Langues/Francais.lng")));
        EXPECT_EQ(child<QMenu>("Fichiers")->title(), QStringLiteral("&File"));
        EXPECT_EQ(child<QPushButton>("Command1")->text(), QStringLiteral("&Try"));
        EXPECT_TRUE(item("b")->isChecked());
        window->close();
        EXPECT_EQ(saved(), c.content);
    }
}

TEST_F(SettingsWindowTest, ReadOnlySettingsStayAsTheyAreAndTheSaveIsReported)
{
    const QByteArray players = settingsFile("False", "101");
    test::writeFile(config.settingsFile(), players);
    QFile::setPermissions(config.settingsFile(), QFile::ReadOwner | QFile::ReadOther);
    newWindow().main_Load();
    item("e")->trigger();
    modal.answer(box::kAnswerNo);
    EXPECT_TRUE(window->close());
    EXPECT_TRUE(reported(8));
    ASSERT_FALSE(modal.boxes.isEmpty());
    EXPECT_TRUE(modal.boxes[0].prompt.startsWith(QStringLiteral("70\r\n")))
        << "permission denied: " << modal.boxes[0].prompt.toStdString();
    EXPECT_EQ(saved(), players);
}

// A saved game whose level takes no guess (letters: level 0) is that game's alone:
// no level item shows checked meanwhile, ending the game brings the player's level
// back, and the settings never keep it.
TEST_F(SettingsWindowTest, ALevelThatTakesNoGuessDoesNotOutliveItsGame)
{
    QTemporaryDir games;
    const QString game = games.filePath(QStringLiteral("letters.vqr"));
    test::writeFile(game, "q\rabc\r2\rIntro\r\n");
    newWindow().main_Load();
    item("d")->trigger();

    window->OpenGame(game);
    EXPECT_EQ(window->settings().Level, 0);
    for (const char* name : {"a", "b", "c", "d", "e"})
        EXPECT_FALSE(item(name)->isChecked()) << name;
    window->newgame1_Click();
    EXPECT_EQ(window->settings().Level, 10001);
    EXPECT_TRUE(item("d")->isChecked());

    window->OpenGame(game);
    window->close();
    EXPECT_EQ(saved(), test::writtenSettings("Francais", "10001", true));
    EXPECT_TRUE(modal.boxes.isEmpty());
}

TEST_F(SettingsWindowTest, ASaveThatFailsIsReportedAndTheWindowStillCloses)
{
    const QByteArray old = settingsFile("True", "101");
    test::writeFile(config.settingsFile(), old);
    const QString vexa = config.path() + QStringLiteral("/Vexa");
    const QString blocker = config.path() + QStringLiteral("/blocker");
    test::writeFile(blocker, "x");

    struct Case {
        const char* name;
        QByteArray configHome;
    } cases[] = {
        {"read-only folder", QFile::encodeName(config.path())},
        {"folder that cannot be made", QFile::encodeName(blocker + QStringLiteral("/config"))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        modal.boxes.clear();
        newWindow().main_Load();
        item("e")->trigger();
        qputenv("XDG_CONFIG_HOME", c.configHome);
        QFile::setPermissions(vexa, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther
                                        | QFile::ExeOther);
        {
            test::OrdinaryUserFiles ordinaryUser;
            modal.answer(box::kAnswerNo);
            EXPECT_TRUE(window->close());
        }
        QFile::setPermissions(vexa, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
        EXPECT_TRUE(reported(8));
        EXPECT_EQ(saved(), old);
        EXPECT_EQ(test::readFile(blocker), QByteArray("x"));
    }
}

TEST_F(SettingsWindowTest, AskedToEndTheProgramClosesTheWindowAndWritesTheSettings)
{
    QApplication::setQuitOnLastWindowClosed(false);
    newWindow().main_Load();
    window->show();
    platform::QuitSignals quitSignals;
    QObject::connect(&quitSignals, &platform::QuitSignals::received, window.get(),
                     [this] { window->close(); });
    item("c")->trigger();

    std::raise(SIGTERM);
    EXPECT_TRUE(QTest::qWaitFor([this] { return !window->isVisible(); }, 10000));
    EXPECT_EQ(saved(), test::writtenSettings("Francais", "1001", true));
    QApplication::setQuitOnLastWindowClosed(true);
}

}  // namespace
}  // namespace quarlo
