// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Vexa
// The update check and offer at start-up, the updater item and the update-at-start
// choice, with a real local web server and a stand-in updater that really runs.
#include "app/mainwindow.h"
#include "lang/langtext.h"
#include "persist/settings.h"
#include "support/configfolder.h"
#include "support/fixtures.h"
#include "support/httpserver.h"
#include "support/scriptedmodal.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace quarlo {
namespace {

using test::HttpReply;

// Texts of the default language for the Try caption, the update offer and its title, and the
// update-at-start question with its title.
const QByteArray kUpdateTexts =
    "[Vexa - Quarlo - Main]\r\nLancer=&Try\r\n"
    "UpdateMess1=A new version is out.\r\nUpdateMess2=Update now?\r\nUpdateTitre=Update\r\n"
    "OptUpd=Look for updates at start?\r\nOptionsTitre=Options\r\n";

// The offer prompt the tests expect: UpdateMess1, a blank line, then UpdateMess2.
const QString kOffer = QStringLiteral("A new version is out.\r\n\r\nUpdate now?");

// Each test gets a program folder with the language file and Update.cfg, a config folder, scripted
// message boxes and a local web server; no window exists until load() builds one.
class UpdateWindowTest : public ::testing::Test {
protected:
    UpdateWindowTest()
    {
        folder.useLanguage(kDefaultLanguage, kUpdateTexts);
        // Update.cfg points the check at this fixture's server, taking the URL from server.url so
        // that whatever port the server got is used.
        test::writeFile(folder.file(QStringLiteral("Update.cfg")),
                        "url=" + server.url(QStringLiteral("/latest.txt")).toLatin1()
                            + "\r\nfile=version.txt\r\n");
        // Default reply for the check; it leads to the offer, as the tests without their own reply
        // show. Tests that need another reply register it before load.
        server.on("/latest.txt", HttpReply::ok("ver=2.0.1;notes\r\n"));
    }

    // An updater that writes the number of its arguments to a file when it runs.
    void addUpdater(QFile::Permissions permissions = QFile::ReadOwner | QFile::WriteOwner
                                                     | QFile::ExeOwner)
    {
        const QString path = folder.file(QStringLiteral("Update.exe"));
        // The script writes "$#" to a .part file and then renames it, so the marker only ever
        // appears complete and updaterRan never reads a half-written file.
        test::writeFile(path, "#!/bin/sh\necho \"$#\" > \"" + QFile::encodeName(marker) + ".part\"\n"
                              "mv \"" + QFile::encodeName(marker) + ".part\" \""
                                  + QFile::encodeName(marker) + "\"\n");
        // Without ExeOwner the file cannot be started, which the "cannot be started" case depends
        // on.
        QFile::setPermissions(path, permissions);
    }
    bool updaterRan()
    {
        // The updater runs as a separate process, so this polls for up to ten seconds; the content
        // "0\n" means it got no arguments.
        return QTest::qWaitFor([this] { return QFile::exists(marker); }, 10000)
            && test::readFile(marker) == "0\n";
    }
    void writeSettings(const Settings& settings)
    {
        // Writes the file through settingsText, so it has the layout the program itself writes.
        test::writeFile(config.settingsFile(), settingsText(settings));
    }
    bool load()
    {
        window = std::make_unique<MainWindow>();
        // Passes on main_Load's result, which is false when start-up stopped early, as after the
        // updater is started.
        return window->main_Load();
    }
    QAction* item(const char* name) { return window->findChild<QAction*>(QString::fromLatin1(name)); }
    QString tryCaption()
    {
        return window->findChild<QPushButton*>(QStringLiteral("Command1"))->text();
    }
    bool reported(int index, const char* numberAndProcedure)
    {
        // A spec such as "53/7" is split at the slash: the prompt must start with "53\r\n" and
        // contain "ID : 7\r\n".
        const QStringList parts = QString::fromLatin1(numberAndProcedure).split(u'/');
        // The size check keeps an index past the recorded boxes from being read.
        return modal.boxes.size() > index
            && modal.boxes[index].prompt.startsWith(parts[0] + QStringLiteral("\r\n"))
            && modal.boxes[index].prompt.contains(QStringLiteral("ID : ") + parts[1]
                                                  + QStringLiteral("\r\n"));
    }

    test::ProgramFolder folder;
    test::ConfigFolder config;
    test::ScriptedModal modal;
    test::HttpServer server;
    // Declared after folder, so folder already exists when this path is built; members are
    // initialised in declaration order.
    QString marker = folder.file(QStringLiteral("updater-ran"));
    std::unique_ptr<MainWindow> window;
};

TEST_F(UpdateWindowTest, WithoutUpdateAtStartNothingIsAsked)
{
    writeSettings({QStringLiteral("Francais"), 11, false});
    EXPECT_TRUE(load());
    // With the option off, start-up sends no request at all.
    EXPECT_TRUE(server.requests().isEmpty());
    EXPECT_FALSE(item("UpdateAtStart")->isChecked());
    EXPECT_TRUE(modal.boxes.isEmpty());
    EXPECT_EQ(tryCaption(), QStringLiteral("&Try"));
}

TEST_F(UpdateWindowTest, TheOfferComesOnlyForANewerVersionAndNoGoesOnToTheWindow)
{
    addUpdater();
    struct Case {
        const char* name;
        QByteArray published;
        bool offered;
    } cases[] = {
        {"newer", "ver=2.0.0.2\r\n", true},
        {"same", "ver=2.0.0.1\r\n", false},
        {"not found", {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        modal.boxes.clear();
        server.on("/latest.txt", c.published.isEmpty() ? HttpReply::withStatus(404)
                                                       : HttpReply::ok(c.published));
        // Counting from here shows that each start makes exactly one request, whatever earlier
        // cases sent.
        const int before = server.count("/latest.txt");
        // An answer is queued only where an offer is expected; the other cases must show no box at
        // all.
        if (c.offered)
            modal.answer(box::kAnswerNo);
        EXPECT_TRUE(load());
        EXPECT_EQ(server.count("/latest.txt"), before + 1);
        EXPECT_TRUE(item("UpdateAtStart")->isChecked());
        ASSERT_EQ(modal.boxes.size(), c.offered ? 1 : 0);
        if (c.offered) {
            EXPECT_EQ(modal.boxes[0].prompt, kOffer);
            EXPECT_EQ(modal.boxes[0].style, 68);
            EXPECT_EQ(modal.boxes[0].title, QStringLiteral("Update"));
        }
        EXPECT_EQ(tryCaption(), QStringLiteral("&Try")) << "the rest of start-up ran";
        EXPECT_FALSE(QFile::exists(folder.file(QStringLiteral("ver.tmp"))));
    }
    EXPECT_FALSE(QFile::exists(marker));
}

// The window is built while the check waits for the server, and shows only after the
// offer has been answered.
TEST_F(UpdateWindowTest, TheWindowIsBuiltWhileTheCheckWaitsButShowsAfterTheOffer)
{
    // The reply arrives in pieces with a delay, so the check is still waiting while the window is
    // built.
    server.on("/latest.txt", HttpReply::ok("ver=2.0.0.2\r\n").inPieces({4}, 100));
    bool builtBeforeTheOffer = false;
    bool shownBeforeTheOffer = true;
    // Runs when the offer appears, recording the window's state at that moment.
    modal.onBox = [&](const test::RecordedBox&) {
        builtBeforeTheOffer = window->testAttribute(Qt::WA_WState_Created);
        shownBeforeTheOffer = window->isVisible();
    };
    // An answer other than 6, the value the tests treat as yes, so no updater is started and
    // start-up goes on.
    modal.answer(7);
    EXPECT_TRUE(load());
    ASSERT_EQ(modal.boxes.size(), 1);
    EXPECT_EQ(modal.boxes[0].prompt, kOffer);
    EXPECT_TRUE(builtBeforeTheOffer);
    EXPECT_FALSE(shownBeforeTheOffer);
    EXPECT_EQ(tryCaption(), QStringLiteral("&Try")) << "the rest of start-up ran after the offer";
}

TEST_F(UpdateWindowTest, YesStartsTheUpdaterAndEndsWithoutTouchingTheSettings)
{
    addUpdater();
    // Laid out unlike the program writes it, so that any rewrite shows.
    const QByteArray before = "[Vexa - Quarlo v2.0 - Config]\r\nNiveau=101\r\nUpdateAtStart=1\r\n"
                              "Langue=Francais\r\n; as the user left it\r\n";
    test::writeFile(config.settingsFile(), before);
    // 6 accepts the offer.
    modal.answer(6);

    // False: start-up ends once the updater has been started.
    EXPECT_FALSE(load());
    EXPECT_TRUE(updaterRan()) << "started without arguments";
    ASSERT_EQ(modal.boxes.size(), 1);
    EXPECT_EQ(tryCaption(), QString()) << "no later step ran";
    EXPECT_FALSE(item("b")->isChecked());
    EXPECT_FALSE(window->isVisible());
    // Destroying the window must not write the settings; the byte-for-byte comparison below would
    // show any rewrite.
    window.reset();
    EXPECT_EQ(test::readFile(config.settingsFile()), before);
}

TEST_F(UpdateWindowTest, YesWithoutTheUpdaterIsReportedAndTheWindowOpens)
{
    modal.answer(box::kAnswerYes);
    // A second answer, for the box that reports the missing updater.
    modal.answer(box::kAnswerNo);  // the report of the missing updater
    EXPECT_TRUE(load());
    ASSERT_EQ(modal.boxes.size(), 2);
    EXPECT_EQ(modal.boxes[0].prompt, kOffer);
    EXPECT_TRUE(reported(1, "53/7"));
    EXPECT_EQ(tryCaption(), QString()) << "the rest of the load is skipped";
    EXPECT_FALSE(QFile::exists(config.settingsFile()));
}

TEST_F(UpdateWindowTest, TheUpdaterItemStartsItAndClosesTheWindow)
{
    writeSettings({QStringLiteral("Francais"), 11, false});
    // Closing the window between cases must not quit the application; restored after the loop.
    QApplication::setQuitOnLastWindowClosed(false);
    struct Case {
        const char* name;
        bool present;
        bool runnable;
        const char* report;  // nullptr: none
    } cases[] = {
        {"missing", false, false, nullptr},
        {"cannot be started", true, false, "70/10"},
        {"present", true, true, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        modal.boxes.clear();
        // Each case starts without an updater, so "missing" cannot find the previous case's
        // script.
        QFile::remove(folder.file(QStringLiteral("Update.exe")));
        if (c.present)
            addUpdater(c.runnable ? QFile::ReadOwner | QFile::ExeOwner : QFile::ReadOwner);
        load();
        // Removed so that any settings file found later was written when the window closed.
        QFile::remove(config.settingsFile());
        window->show();
        if (c.report)
            modal.answer(box::kAnswerNo);
        item("Maj")->trigger();

        // A refused start fails at once: nothing to wait for then.
        EXPECT_TRUE(c.runnable ? updaterRan() : !QFile::exists(marker));
        // A started updater closes the window; a missing or failed one leaves it open.
        EXPECT_EQ(window->isVisible(), !c.runnable);
        EXPECT_EQ(modal.boxes.size(), c.report ? 1 : 0);
        if (c.report) {
            EXPECT_TRUE(reported(0, c.report));
        }
        // Closed the ordinary way: the settings are written.
        EXPECT_EQ(test::readFile(config.settingsFile()),
                  c.runnable ? test::writtenSettings("Francais", "11", false) : QByteArray());
        // Puts the settings back for the next case, since this case may have removed them.
        writeSettings({QStringLiteral("Francais"), 11, false});
    }
    QApplication::setQuitOnLastWindowClosed(true);
}

TEST_F(UpdateWindowTest, TheUpdateAtStartChoiceFollowsTheAnswer)
{
    struct Case {
        bool before;
        int answer;
    } cases[] = {{true, 6}, {true, 7}, {false, 6}, {false, 7}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.before) + " " + std::to_string(c.answer));
        modal.boxes.clear();
        writeSettings({QStringLiteral("Francais"), 11, c.before});
        // A version that is not newer, so no offer appears and the question below is the only box.
        server.on("/latest.txt", HttpReply::ok("ver=2.0.0.1"));
        load();
        modal.answer(c.answer);
        // Triggering the item asks the question; the answer queued just before decides the option.
        item("UpdateAtStart")->trigger();

        ASSERT_EQ(modal.boxes.size(), 1);
        EXPECT_EQ(modal.boxes[0].prompt, QStringLiteral("Look for updates at start?"));
        EXPECT_EQ(modal.boxes[0].style, 4);
        EXPECT_EQ(modal.boxes[0].title, QStringLiteral("Options"));
        // Only 6 turns the option on; any other answer turns it off, whatever it was before.
        const bool yes = c.answer == 6;
        EXPECT_EQ(window->settings().UpdateAtStart, yes);
        EXPECT_EQ(item("UpdateAtStart")->isChecked(), yes);
        window->close();
        // Closing writes the settings, so the file shows the choice kept for the next start.
        EXPECT_EQ(test::readFile(config.settingsFile()),
                  test::writtenSettings("Francais", "11", yes));
    }
}

}  // namespace
}  // namespace quarlo
