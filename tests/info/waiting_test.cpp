// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Vexa
// While an error report waits on a slow server, pending events run: the player may
// close the window that reported, click the same thing again, or close the main
// window. None of it may bring the program down.
#include "app/mainwindow.h"
#include "info/apropos2.h"
#include "lang/langueform.h"
#include "recordingopener.h"
#include "support/configfolder.h"
#include "support/fixtures.h"
#include "support/httpserver.h"
#include "support/scriptedmodal.h"

#include <QAction>
#include <QDir>
#include <QLabel>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace quarlo {
namespace {

using test::HttpReply;

class WhileAReportWaits : public ::testing::Test {
protected:
    WhileAReportWaits()
    {
        folder.addShippedLanguage(QStringLiteral("English"));
        folder.selectLanguage(QStringLiteral("English"));
        test::writeFile(folder.file(QStringLiteral("Report.cfg")),
                        "[Report]\r\nUrl=" + server.url(QStringLiteral("/bug.php")).toLatin1()
                            + "\r\nAcces=ABCD\r\n");
        // About a second to the end of the reply.
        server.on("/bug.php", HttpReply::ok("merci").inPieces({1}, 200));
        window.show();
    }

    // Runs `meanwhile` once the report has reached the server, while it waits.
    void whenSent(std::function<void()> meanwhile)
    {
        auto* poll = new QTimer(&window);
        poll->setInterval(10);
        QObject::connect(poll, &QTimer::timeout, poll, [=, this] {
            if (server.count("/bug.php") == 0)
                return;
            poll->deleteLater();
            poll->stop();
            meanwhile();
        });
        poll->start();
    }
    QPointer<Apropos2> openAbout()
    {
        window.findChild<QAction*>(QStringLiteral("Apropos"))->trigger();
        return window.findChild<Apropos2*>();
    }
    static void click(QLabel* label) { QTest::mouseClick(label, Qt::LeftButton, {}, QPoint(2, 2)); }
    static void settle() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
    QByteArray reply() const { return test::readFile(folder.file(QStringLiteral("erreur.txt"))); }

    test::ProgramFolder folder;
    test::ConfigFolder config;
    test::ScriptedModal modal;
    test::RecordingOpener opener{false};  // every link is refused: a report
    test::HttpServer server;
    MainWindow window;
};

TEST_F(WhileAReportWaits, TheWindowThatReportedIsClosed)
{
    QPointer<Apropos2> about = openAbout();
    auto* link = about->findChild<QLabel*>(QStringLiteral("Label13"));
    modal.answer(box::kAnswerYes);
    whenSent([&] { about->close(); });
    click(link);

    EXPECT_EQ(modal.boxes.size(), 1);
    EXPECT_EQ(reply(), "merci") << "the report went on to its end";
    settle();
    EXPECT_TRUE(about.isNull()) << "deleted once its handler returned";
    // Opened again, it is a new window that works.
    about = openAbout();
    ASSERT_FALSE(about.isNull());
    EXPECT_TRUE(about->isVisible());
}

TEST_F(WhileAReportWaits, TheSameLinkIsClickedAgain)
{
    QPointer<Apropos2> about = openAbout();
    auto* link = about->findChild<QLabel*>(QStringLiteral("Label13"));
    modal.answer(box::kAnswerYes);
    whenSent([&] { click(link); });
    click(link);

    EXPECT_EQ(modal.boxes.size(), 1) << "the second click did nothing";
    EXPECT_EQ(server.count("/bug.php"), 1);
    EXPECT_EQ(opener.opened.size(), 1);
    // Once the first has returned, a click works again.
    modal.answer(box::kAnswerNo);
    click(link);
    EXPECT_EQ(modal.boxes.size(), 2);
}

TEST_F(WhileAReportWaits, TheMainWindowIsClosed)
{
    QPointer<Apropos2> about = openAbout();
    auto* link = about->findChild<QLabel*>(QStringLiteral("Label4"));
    modal.answer(box::kAnswerYes);
    whenSent([&] { window.close(); });
    click(link);

    settle();
    EXPECT_TRUE(about.isNull());
    EXPECT_FALSE(window.isVisible());
    EXPECT_TRUE(QFile::exists(config.settingsFile())) << "settings written on closing";
}

// The language chooser reports a Langues folder it cannot list while it loads, before
// it shows: closing the main window then leaves it unshown.
TEST_F(WhileAReportWaits, TheMainWindowIsClosedWhileTheChooserLoads)
{
    QDir(folder.file(QStringLiteral("Langues"))).removeRecursively();
    modal.answer(box::kAnswerYes);
    whenSent([&] { window.close(); });
    window.findChild<QAction*>(QStringLiteral("Langue1"))->trigger();

    EXPECT_EQ(modal.boxes.size(), 1);
    settle();
    const auto choosers = window.findChildren<Langueform*>();
    for (Langueform* chooser : choosers)
        EXPECT_FALSE(chooser->isVisible());
    EXPECT_TRUE(QFile::exists(config.settingsFile()));
}

TEST_F(WhileAReportWaits, TheChooserIsChosenAgain)
{
    QDir(folder.file(QStringLiteral("Langues"))).removeRecursively();
    auto* item = window.findChild<QAction*>(QStringLiteral("Langue1"));
    modal.answer(box::kAnswerYes);
    whenSent([&] { item->trigger(); });
    item->trigger();

    EXPECT_EQ(modal.boxes.size(), 1) << "the second choice did nothing";
    EXPECT_EQ(server.count("/bug.php"), 1);
}

}  // namespace
}  // namespace quarlo
