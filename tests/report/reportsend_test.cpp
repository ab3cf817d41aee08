// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Vexa
#include "failure/failure.h"
#include "failure/procedures.h"
#include "failure/trap.h"
#include "support/fixtures.h"
#include "support/httpserver.h"
#include "support/scriptedmodal.h"

#include <QFile>

#include <gtest/gtest.h>

namespace quarlo {
namespace {

using test::HttpReply;

class ReportSendTest : public ::testing::Test {
protected:
    ReportSendTest()
    {
        folder.selectLanguage(QStringLiteral("Missing"));  // the texts do not matter here
        server.on("/bug.php", HttpReply::ok("Merci pour le rapport."));
        test::writeFile(folder.file(QStringLiteral("Report.cfg")),
                        "[Report]\r\nUrl=" + server.url(QStringLiteral("/bug.php")).toLatin1()
                            + "\r\nAcces=ABCD\r\n");
    }

    void report(short procedure, const Failure& failure, int answer)
    {
        modal.answer(answer);
        trap(procedure, [&] { throw failure; });
    }
    QString erreur() const { return folder.file(QStringLiteral("erreur.txt")); }

    test::ProgramFolder folder;
    test::ScriptedModal modal;
    test::HttpServer server;
};

TEST_F(ReportSendTest, YesSendsTheWholeReportAndKeepsTheReply)
{
    const struct {
        const char* name;
        Failure failure;
        const char* bug;
    } cases[] = {
        {"plain", Failure(err::kFileNotFound),
         "Erreur n°53<br />Description : File not found<br />Source : Quarlo<br />ID : 18"
         "<br />Version : 2.0.0.1"},
        {"ampersand and hash", Failure(err::kInternal, "Tom & Jerry #2", "Quarlo"),
         "Erreur n°51<br />Description : Tom & Jerry #2<br />Source : Quarlo<br />ID : 18"
         "<br />Version : 2.0.0.1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(erreur());
        const qsizetype before = server.requests().size();
        report(proc::OpenGame, c.failure, box::kAnswerYes);

        const QList<test::HttpRequest> requests = server.requests();
        ASSERT_EQ(requests.size(), before + 1);
        const test::HttpRequest& sent = requests.last();
        EXPECT_EQ(sent.path, "/bug.php");
        EXPECT_EQ(sent.header("user-agent"), "Kavatune");
        const QList<std::pair<QString, QString>> expected{
            {QStringLiteral("acces"), QStringLiteral("ABCD")},
            {QStringLiteral("prog"), QStringLiteral("Quarlo v2")},
            {QStringLiteral("bug"), QString::fromUtf8(c.bug)}};
        EXPECT_EQ(sent.queryItems(), expected) << sent.target.toStdString();
        EXPECT_EQ(test::readFile(erreur()), "Merci pour le rapport.");
    }
}

TEST_F(ReportSendTest, NoSendsNothingAndKeepsAnOlderReply)
{
    test::writeFile(erreur(), "older reply");
    report(proc::Command1_Click, Failure(err::kOverflow), box::kAnswerNo);
    EXPECT_EQ(modal.boxes.size(), 1);
    EXPECT_TRUE(server.requests().isEmpty());
    EXPECT_EQ(test::readFile(erreur()), "older reply");
}

TEST_F(ReportSendTest, WithoutReportCfgYesSendsNothingSilently)
{
    QFile::remove(folder.file(QStringLiteral("Report.cfg")));
    report(proc::Command1_Click, Failure(err::kOverflow), box::kAnswerYes);
    EXPECT_EQ(modal.boxes.size(), 1);
    EXPECT_TRUE(server.requests().isEmpty());
    EXPECT_FALSE(QFile::exists(erreur()));
}

TEST_F(ReportSendTest, AFailedSendDeletesAnOlderReplySilently)
{
    server.on("/bug.php", HttpReply::withStatus(404));
    test::writeFile(erreur(), "older reply");
    report(proc::Command1_Click, Failure(err::kOverflow), box::kAnswerYes);
    EXPECT_EQ(modal.boxes.size(), 1);
    EXPECT_EQ(server.count("/bug.php"), 1);
    EXPECT_FALSE(QFile::exists(erreur()));
}

}  // namespace
}  // namespace quarlo
