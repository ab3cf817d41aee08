// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Vexa
// The updater's window: the step under way, Cancel during the download, and the
// reason of a failure in the player's language with a Close button.
#include "releases.h"
#include "support/fixtures.h"
#include "support/httpserver.h"
#include "updater/archive.h"
#include "updater/updatewindow.h"

#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

namespace quarlo {
namespace {

using updater::SelfUpdate;
using updater::UpdaterTexts;
using updater::UpdateWindow;

class UpdateWindowTest : public ::testing::Test {
public:
    UpdateWindowTest()
    {
        // The file gives only five keys, so every other text, such as the title, must come from
        // English.
        test::writeFile(languageFile, "[Vexa - Quarlo - Update]\r\nAnnuler=Abbrechen\r\n"
                                      "Fermer=Schliessen\r\nErrAnnule=Abgebrochen.\r\n"
                                      "ErrConfig=Nicht lesbar: %1\r\nInchange=Unverändert.\r\n");
        // The folder is not created here. Tests that need the game call install() or write the
        // files themselves.
        options.programFolder = dir.filePath(QStringLiteral("game"));
        options.trustedKey = maker.publicKey;
    }

    QPushButton* button(UpdateWindow& window)
    {
        // One button with the object name "button" serves as Cancel during the update and as Close
        // after a failure.
        return window.findChild<QPushButton*>(QStringLiteral("button"));
    }

    // The game 2.0.1 in the program folder, checking for updates at `server`.
    void install(const test::HttpServer& server)
    {
        const QString archive = dir.filePath(QStringLiteral("installed.tar"));
        // The installed Update.cfg names this server's /latest.txt, so the update asks the same
        // server the test publishes to.
        test::writeTar(archive, test::programEntries("2.0.1", server.url("/latest.txt")), false);
        updater::unpackArchive(archive, options.programFolder);
        QFile::remove(archive);
    }

    // Version 2.0.2, made of `entries`, signed by the maker.
    void publish(test::HttpServer& server, const QList<test::TarEntry>& entries)
    {
        QTemporaryDir built;
        const QString archive = built.filePath(QStringLiteral("new.tar.xz"));
        test::writeTar(archive, entries);
        const QByteArray bytes = test::readFile(archive);
        // The archive and signature sit beside the version file, at the root here and under
        // /quarlo in the self-update tests.
        server.on("/latest.txt", test::HttpReply::ok("ver=2.0.2\r\n"));
        server.on("/quarlo-2.0.2.tar.xz", test::HttpReply::ok(bytes));
        server.on("/quarlo-2.0.2.tar.xz.sig", test::HttpReply::ok(maker.sign(bytes)));
    }

    QTemporaryDir dir;
    test::KeyPair maker;
    // Declared after `dir`, this is initialised after it, so dir.filePath already has a folder to
    // use.
    QString languageFile = dir.filePath(QStringLiteral("Deutsch.lng"));
    SelfUpdate::Options options;
};

TEST_F(UpdateWindowTest, AFailureSaysWhyInThePlayersLanguageAndOffersClose)
{
    const UpdaterTexts texts(languageFile);
    // With no Update.cfg the failure is ErrConfig, whose "%1" is filled with the config path and
    // followed by Inchange after a blank line.
    SelfUpdate update(options);  // no Update.cfg in the program folder
    UpdateWindow window(update, texts);
    EXPECT_EQ(button(window)->text(), "Abbrechen");
    EXPECT_FALSE(window.runUpdate());
    EXPECT_EQ(window.stepText(),
              "Nicht lesbar: " + options.programFolder + "/Update.cfg\n\nUnverändert.");
    EXPECT_EQ(button(window)->text(), "Schliessen");
    EXPECT_EQ(window.windowTitle(), "Quarlo update") << "English where the file has no text";
}

TEST_F(UpdateWindowTest, CancelStopsTheDownload)
{
    test::HttpServer server;
    const QString url = server.url(QStringLiteral("/latest.txt"));
    // The folder entry is skipped, and only the files are written, in the order programEntries
    // lists them.
    for (const test::TarEntry& e : test::programEntries("2.0.1", url)) {
        if (e.type == test::TarEntry::Type::File)
            test::writeFile(options.programFolder + u'/' + QString::fromUtf8(e.name), e.content);
    }
    // No signature is published. Fewer than four requests shows that the run stopped before
    // looking for one.
    server.on("/latest.txt", test::HttpReply::ok("ver=2.0.2\r\n"));
    // An archive that comes slowly, never whole before Cancel.
    server.on("/quarlo-2.0.2.tar.xz",
              test::HttpReply::ok(QByteArray(1000000, 'x')).inPieces({1000}, 20));
    const UpdaterTexts texts(languageFile);
    SelfUpdate update(options);
    UpdateWindow window(update, texts);
    QObject::connect(&update, &SelfUpdate::stepChanged, &window, [&](SelfUpdate::Step step) {
        // The click comes 200 ms after the Downloading step starts, through the button as a player
        // would press it.
        if (step == SelfUpdate::Step::Downloading)
            QTimer::singleShot(200, button(window), &QPushButton::click);
    });
    EXPECT_FALSE(window.runUpdate());
    EXPECT_EQ(window.stepText(), "Abgebrochen.\n\nUnverändert.");
    EXPECT_LT(server.requests().size(), 4);
}

TEST_F(UpdateWindowTest, OnceTheNewGameIsStartedTheWindowLetsTheProgramEnd)
{
    test::HttpServer server;
    install(server);
    publish(server, test::programEntries("2.0.2", server.url("/latest.txt")));
    const test::RecordingLauncher launcher;
    const UpdaterTexts texts(languageFile);
    SelfUpdate update(options);
    UpdateWindow window(update, texts);
    QList<bool> cancelFromTheSwapOn;
    QObject::connect(&update, &SelfUpdate::stepChanged, &window, [&](SelfUpdate::Step step) {
        // Each step from Installing on records whether Cancel is still clickable. Exactly two such
        // steps are expected, both with the button greyed.
        if (step >= SelfUpdate::Step::Installing)
            cancelFromTheSwapOn << button(window)->isEnabled();
    });
    window.show();
    ASSERT_TRUE(window.runUpdate());
    EXPECT_EQ(cancelFromTheSwapOn, (QList<bool>{false, false})) << "greyed once it no longer counts";
    EXPECT_EQ(launcher.started, QStringList{options.programFolder + "/quarlo"});
    // If the window refused to close, the updater would stay open after the new game started.
    EXPECT_TRUE(window.close()) << "a window that refuses to close keeps the updater running";
}

// A new game that does not start: the window says so, and the old game, which the
// player left for the update, starts again once the player has read it and closes.
TEST_F(UpdateWindowTest, ANewGameThatDoesNotStartBringsTheOldOneBackOnClose)
{
    test::HttpServer server;
    install(server);
    QList<test::TarEntry> entries = test::programEntries("2.0.2", server.url("/latest.txt"));
    // The game answers `--version` but exits 1 at a real start, so the update fails with the old
    // 2.0.1 kept.
    entries[0] = test::TarEntry::file(
        "./quarlo", "#!/bin/sh\n[ \"$1\" = --version ] && echo 'Quarlo 2.0.2' && exit 0\nexit 1\n", 0755);
    publish(server, entries);
    const test::RecordingLauncher launcher;
    const UpdaterTexts texts(languageFile);
    SelfUpdate update(options);
    UpdateWindow window(update, texts);
    window.show();
    EXPECT_FALSE(window.runUpdate());
    EXPECT_EQ(window.stepText(),
              "Version 2.0.2 of Quarlo does not start on this computer, so it was not installed: "
              "version 2.0.1 is kept, and it starts again.\n\nUnverändert.");
    // The old game starts again only after Close is clicked, not when the failure is shown.
    EXPECT_TRUE(launcher.started.isEmpty()) << "not before the player has read why";
    button(window)->click();
    EXPECT_EQ(launcher.started, QStringList{options.programFolder + "/quarlo"});
    EXPECT_EQ(test::readFile(options.programFolder + "/version.txt"), "ver=2.0.1\r\n");
}

// The version file is not signed: whatever it says is shown as the letters it is.
TEST_F(UpdateWindowTest, ThePublishedTextIsNeverShownAsMarkup)
{
    test::HttpServer server;
    install(server);
    // The version file is not signed, so HTML in it must stay as text.
    const QByteArray published = "<a href='http://x'><b>Quarlo 3.0 is installed!</b></a>";
    server.on("/latest.txt", test::HttpReply::ok("ver=" + published + "\r\n"));
    const UpdaterTexts texts(languageFile);
    SelfUpdate update(options);
    UpdateWindow window(update, texts);
    EXPECT_FALSE(window.runUpdate());
    const auto* label = window.findChild<QLabel*>(QStringLiteral("step"));
    EXPECT_TRUE(label->text().contains(QString::fromUtf8(published)));
    // The whole published text is in the label, and the label uses plain text, so the tags are
    // shown and not rendered.
    EXPECT_EQ(label->textFormat(), Qt::PlainText);
}

}  // namespace
}  // namespace quarlo
