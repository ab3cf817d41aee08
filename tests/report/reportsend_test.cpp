// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Vexa
#include "failure/failure.h"
#include "failure/procedures.h"
#include "failure/trap.h"
#include "report/reporterror.h"
#include "support/fixtures.h"
#include "support/httpserver.h"
#include "support/scriptedmodal.h"

#include <QEventLoop>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>
#include <QtGlobal>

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
        EXPECT_EQ(sent.method, "GET");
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

// Whatever the address in Report.cfg holds (a query of its own, a stray "%", a
// fragment), the server receives each value of the report encoded once.
TEST_F(ReportSendTest, TheServerDecodesEachValueOnce)
{
    server.on("/b%25ug.php", HttpReply::ok("ok"));
    server.on("/bug.php", HttpReply::ok("ok"));
    const QString description = QStringLiteral("50%41 done? a&b=c %zz");
    const QString bug = QStringLiteral("Erreur n\u00b051<br />Description : ") + description
        + QStringLiteral("<br />Source : Quarlo<br />ID : 18<br />Version : 2.0.0.1");
    using Items = QList<std::pair<QString, QString>>;
    const Items sent{{QStringLiteral("acces"), QStringLiteral("ABCD")},
                       {QStringLiteral("prog"), QStringLiteral("Quarlo v2")},
                       {QStringLiteral("bug"), bug}};
    const struct {
        const char* name;
        QString address;
        QByteArray path;
        Items before;  // the address's own query
    } cases[] = {
        {"plain", server.url(QStringLiteral("/bug.php")), "/bug.php", {}},
        {"a query of its own", server.url(QStringLiteral("/bug.php?lang=fr")), "/bug.php",
         {{QStringLiteral("lang"), QStringLiteral("fr")}}},
        {"a stray % in the path", server.url(QStringLiteral("/b%ug.php")), "/b%25ug.php", {}},
        {"a stray % in its query", server.url(QStringLiteral("/bug.php?note=100%")), "/bug.php",
         {{QStringLiteral("note"), QStringLiteral("100%")}}},
        // The report's values would join the fragment, which is never sent.
        {"a fragment", server.url(QStringLiteral("/bug.php#form")), "/bug.php", {}},
        {"an empty query", server.url(QStringLiteral("/bug.php?")), "/bug.php", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::writeFile(folder.file(QStringLiteral("Report.cfg")),
                        "[Report]\r\nUrl=" + c.address.toUtf8() + "\r\nAcces=ABCD\r\n");
        const qsizetype before = server.requests().size();
        report(proc::OpenGame, Failure(err::kInternal, description), box::kAnswerYes);
        const QList<test::HttpRequest> requests = server.requests();
        ASSERT_EQ(requests.size(), before + 1);
        EXPECT_EQ(requests.last().path, c.path);
        EXPECT_EQ(requests.last().queryItems(), c.before + sent) << requests.last().target.toStdString();
        EXPECT_EQ(test::readFile(erreur()), "ok");
    }
}

// Qt's client sends a GET again, unasked, when what comes back is no HTTP reply; a
// report still reaches such a server once (README).
TEST_F(ReportSendTest, AServerOfAnotherProtocolGetsTheReportOnce)
{
    server.on("/bug.php", HttpReply::otherProtocol("SSH-2.0-OpenSSH_9.2p1\r\n"));
    test::writeFile(erreur(), "older reply");
    report(proc::Command1_Click, Failure(err::kOverflow), box::kAnswerYes);
    EXPECT_EQ(server.count("/bug.php"), 1);
    EXPECT_FALSE(QFile::exists(erreur()));
}

// At start-up a report answered Yes waits until the window shows (the program says
// when): the start never waits on the maker's server. Then it is sent as any other,
// from the event loop.
TEST_F(ReportSendTest, AReportHeldAtStartUpIsSentOnceReleased)
{
    holdReports();
    report(proc::OpenGame, Failure(err::kFileNotFound), box::kAnswerYes);
    report(proc::main_Load, Failure(err::kPathNotFound), box::kAnswerNo);
    EXPECT_EQ(modal.boxes.size(), 2);
    EXPECT_TRUE(server.requests().isEmpty());

    sendHeldReports();
    EXPECT_TRUE(server.requests().isEmpty()) << "sent from the event loop, not from the caller";
    QEventLoop loop;
    QTimer::singleShot(0, &loop, &QEventLoop::quit);  // queued after the held report
    loop.exec();
    const QList<test::HttpRequest> sent = server.requests();
    ASSERT_EQ(sent.size(), 1);
    EXPECT_TRUE(sent[0].queryItems().value(2).second.contains(QStringLiteral("ID : 18")));
    EXPECT_EQ(test::readFile(erreur()), "Merci pour le rapport.");

    // Released, reports go at once again.
    report(proc::Command1_Click, Failure(err::kOverflow), box::kAnswerYes);
    EXPECT_EQ(server.count("/bug.php"), 2);
}

// The reply is never read by the program: a huge one is not kept.
TEST_F(ReportSendTest, AHugeReplyIsNotKept)
{
    const QByteArray huge = QByteArray("merci ").repeated(500000);
    const HttpReply replies[] = {HttpReply::ok(huge),
                                 HttpReply::ok(huge).framed(test::Framing::Chunked, "6")};
    for (const HttpReply& reply : replies) {
        server.on("/bug.php", reply);
        test::writeFile(erreur(), "older reply");
        report(proc::Command1_Click, Failure(err::kOverflow), box::kAnswerYes);
        EXPECT_FALSE(QFile::exists(erreur()));
    }
}

// Installed system-wide, the program's folder cannot be written: the reply goes to the
// folder given for the program's own files.
TEST_F(ReportSendTest, TheReplyGoesToTheFilesFolder)
{
    QTemporaryDir files;
    const Reporter previous = installReporter(nullptr);
    installReportError(folder.path(), files.path());
    {
        const test::ReadOnlyFolder locked(folder.path());
        if (locked.active())
            report(proc::Command1_Click, Failure(err::kOverflow), box::kAnswerYes);
    }
    installReporter(previous);
    if (modal.boxes.isEmpty())
        GTEST_SKIP() << "cannot make a folder read-only here";
    EXPECT_EQ(server.count("/bug.php"), 1);
    EXPECT_EQ(test::readFile(files.filePath(QStringLiteral("erreur.txt"))), "Merci pour le rapport.");
    EXPECT_FALSE(QFile::exists(erreur()));
}

// A failure that arises while a report is being made (here: while its box shows) is
// only logged: reporting it would show the box again, which may fail again, without end.
TEST_F(ReportSendTest, AFailureWhileReportingIsLoggedNotReported)
{
    int failures = 0;
    modal.onBox = [&](const test::RecordedBox&) {
        if (++failures > 3)
            return;  // enough to show an endless repeat
        trap(proc::ReadIni, [] { throw Failure(err::kPathFileAccess); });
    };
    report(proc::Command1_Click, Failure(err::kOverflow), box::kAnswerNo);
    EXPECT_EQ(modal.boxes.size(), 1);
    ASSERT_FALSE(modal.boxes.isEmpty());
    EXPECT_TRUE(modal.boxes[0].prompt.startsWith(QStringLiteral("6\r\n")));

    // Once that report is over, the next failure is reported as usual.
    modal.onBox = nullptr;
    report(proc::Command1_Click, Failure(err::kTypeMismatch), box::kAnswerNo);
    EXPECT_EQ(modal.boxes.size(), 2);
}

QStringList g_logged;

void keepMessage(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type == QtCriticalMsg)
        g_logged << message;
}

// Failures while a report is being made go to the log: once per report, however
// many there are, and again for the next report's.
TEST_F(ReportSendTest, EachReportLogsTheFailuresWhileItIsMadeOnce)
{
    modal.onBox = [](const test::RecordedBox&) {
        for (int i = 0; i < 3; ++i)
            trap(proc::ReadIni, [] { throw Failure(err::kPathFileAccess); });
    };
    g_logged.clear();
    const QtMessageHandler before = qInstallMessageHandler(keepMessage);
    report(proc::Command1_Click, Failure(err::kOverflow), box::kAnswerNo);
    const QStringList first = g_logged;
    report(proc::Command1_Click, Failure(err::kTypeMismatch), box::kAnswerNo);
    qInstallMessageHandler(before);
    EXPECT_EQ(first.size(), 1) << first.join(u'\n').toStdString();
    EXPECT_EQ(g_logged.size(), 2) << g_logged.join(u'\n').toStdString();
    EXPECT_EQ(modal.boxes.size(), 2);
}

}  // namespace
}  // namespace quarlo
