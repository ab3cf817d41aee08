// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Vexa
#include "app/mainwindow.h"
#include "info/addresses.h"
#include "info/apropos2.h"
#include "recordingopener.h"
#include "support/fixtures.h"
#include "support/scriptedmodal.h"

#include <QAction>
#include <QLabel>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

namespace quarlo {
namespace {

// How each link is followed: a click on an about window label, or the donation item.
struct LinkCase {
    // Object name of the main window action or the about window label that follows the link.
    const char* control;
    QString address;
    // Number a refused link's report shows after "ID : ".
    int procedure;
};

const LinkCase kLinks[] = {
    {"Label4", QString::fromLatin1(address::kMakerSite), 26},
    {"Label13", QString::fromLatin1(address::kGamePage), 24},
    {"Label14", QStringLiteral("mailto:") + QString::fromLatin1(address::kMakerMail), 25},
    {"mnu_don", QString::fromLatin1(address::kDonationPage), 20},
};

class LinksTest : public ::testing::Test {
protected:
    // Picks English before opening the about window through the "Apropos" action; about is the
    // Apropos2 child that action creates.
    LinksTest()
    {
        folder.addShippedLanguage(QStringLiteral("English"));
        folder.selectLanguage(QStringLiteral("English"));
        window.findChild<QAction*>(QStringLiteral("Apropos"))->trigger();
        about = window.findChild<Apropos2*>();
    }

    // Triggers a main window action of that name if there is one, else clicks the about window
    // label 2 pixels in from its left at half its height.
    void follow(const char* control)
    {
        if (auto* item = window.findChild<QAction*>(QString::fromLatin1(control))) {
            item->trigger();
            return;
        }
        auto* label = about->findChild<QLabel*>(QString::fromLatin1(control));
        ASSERT_NE(label, nullptr) << control;
        QTest::mouseClick(label, Qt::LeftButton, {}, QPoint(2, label->height() / 2));
    }

    // Members are built in declaration order, so the folder and the scripted modal exist before
    // the window.
    test::ProgramFolder folder;
    test::ScriptedModal modal;
    MainWindow window;
    Apropos2* about = nullptr;
};

TEST_F(LinksTest, EachLinkOpensItsAddressAndLeavesTheWindowOpen)
{
    test::RecordingOpener opener;
    for (const auto& link : kLinks) {
        SCOPED_TRACE(link.control);
        opener.opened.clear();
        follow(link.control);
        EXPECT_EQ(opener.opened, QStringList{link.address});
        EXPECT_TRUE(about->isVisible());
    }
    // No link that opens its address shows a message box.
    EXPECT_TRUE(modal.boxes.isEmpty());
}

TEST_F(LinksTest, WebAddressesLeadToTheRootOfTheirSite)
{
    for (const char* web : {address::kMakerSite, address::kGamePage, address::kDonationPage}) {
        const QUrl url(QString::fromLatin1(web));
        SCOPED_TRACE(web);
        EXPECT_TRUE(url.isValid());
        EXPECT_EQ(url.scheme(), QStringLiteral("https"));
        EXPECT_EQ(url.path(), QStringLiteral("/"));
    }
    const QUrl mail(QStringLiteral("mailto:") + QString::fromLatin1(address::kMakerMail));
    EXPECT_TRUE(mail.isValid());
    EXPECT_TRUE(mail.path().contains(u'@'));
}

TEST_F(LinksTest, LinkLabelsLookLikeLinks)
{
    for (const char* name : {"Label4", "Label13", "Label14"}) {
        SCOPED_TRACE(name);
        auto* label = about->findChild<QLabel*>(QString::fromLatin1(name));
        ASSERT_NE(label, nullptr);
        EXPECT_TRUE(label->font().underline());
        EXPECT_EQ(label->cursor().shape(), Qt::PointingHandCursor);
        EXPECT_FALSE(label->text().isEmpty());
        // The whole caption shows: nothing cut off at the label's edge.
        EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->width());
    }
    // The maker site label shows just the host of its address.
    EXPECT_EQ(about->findChild<QLabel*>(QStringLiteral("Label4"))->text(),
              QUrl(QString::fromLatin1(address::kMakerSite)).host());
}

TEST_F(LinksTest, ARefusedLinkIsReportedUnderItsNumber)
{
    // An opener built with false refuses each address but still records it.
    test::RecordingOpener refusing(false);
    for (const auto& link : kLinks) {
        SCOPED_TRACE(link.control);
        modal.boxes.clear();
        // Answers No to the box the refused link shows.
        modal.answer(box::kAnswerNo);
        follow(link.control);
        EXPECT_EQ(refusing.opened, QStringList{link.address});
        refusing.opened.clear();
        ASSERT_EQ(modal.boxes.size(), 1);
        // Each refusal shows one box of style 20 whose prompt holds the link's number and a
        // not-found line.
        EXPECT_EQ(modal.boxes[0].style, 20);
        EXPECT_TRUE(modal.boxes[0].prompt.contains(
            QStringLiteral("ID : %1\r\n").arg(link.procedure)));
        EXPECT_TRUE(modal.boxes[0].prompt.contains(QStringLiteral("File not found\r\n")));
        EXPECT_TRUE(about->isVisible());
    }
}

}  // namespace
}  // namespace quarlo
