// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Vexa
// The update check against a real local web server, in a real program folder.
#include "update/updateavailable.h"
#include "support/configfolder.h"
#include "support/fixtures.h"
#include "support/httpserver.h"
#include "support/reportrecorder.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace quarlo {
namespace {

using test::HttpReply;

class UpdateAvailableTest : public ::testing::Test {
protected:
    UpdateAvailableTest()
    {
        writeConfig("url=" + server.url(QStringLiteral("/latest.txt")).toLatin1()
                    + "\r\nfile=version.txt\r\n");
        writeLocal("ver=2.0.5\r\n");
    }

    void writeConfig(const QByteArray& bytes) { test::writeFile(file("Update.cfg"), bytes); }
    void writeLocal(const QByteArray& bytes) { test::writeFile(file("version.txt"), bytes); }
    QString file(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
    bool check() { return UpdateAvailable(dir.path(), dir.path()); }
    bool tmpLeft() const { return QFile::exists(file("ver.tmp")); }

    QTemporaryDir dir;
    test::HttpServer server;
    test::ReportRecorder recorder;
};

TEST_F(UpdateAvailableTest, TrueOnlyWhenThePublishedVersionIsNewer)
{
    struct Case {
        const char* name;
        QByteArray local;
        QByteArray published;
        bool newer;
    } cases[] = {
        {"newer", "ver=2.0.5", "ver=2.0.6\r\n", true},
        {"same", "ver=2.0.6", "ver=2.0.6\r\n", false},
        {"older", "ver=2.1.0\r\n", "ver=2.0.9\r\n", false},
        {"2.0.10 after 2.0.9", "ver=2.0.9\r\n", "ver=2.0.10", true},
        {"2.1 after 2.0.10", "ver=2.0.10\r\n", "ver=2.1", true},
        {"last line, first field", "ver=2.0.5\r\n",
         "ver=1.0;old\r\nver=2.0.6;https://www.vexa.example/setup;notes\r\n", true},
        {"earlier lines do not count", "ver=2.0.5\r\n", "ver=9.9;x\r\nver=2.0.4;x\r\n", false},
        {"empty published file", "ver=2.0.5\r\n", "", false},
        // Published files are often written on other systems or by hand.
        {"trailing blank", "ver=2.0.5", "ver=2.0.6 \r\n", true},
        {"blank before the first ;", "ver=2.0.5", "ver=2.0.6\t;notes\r\n", true},
        {"Unix line end", "ver=2.0.5", "ver=2.0.6\n", true},
        {"Unix lines, last one counts", "ver=2.0.5", "ver=2.0.6;a\nver=2.0.4;b\n", false},
        {"blank lines at the end", "ver=2.0.5", "ver=2.0.6\r\n\r\n \n", true},
        {"only blank lines", "ver=2.0.5", "\r\n\n", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeLocal(c.local);
        server.on("/latest.txt", HttpReply::ok(c.published));
        const int before = server.count("/latest.txt");
        EXPECT_EQ(check(), c.newer);
        EXPECT_EQ(server.count("/latest.txt"), before + 1);
        EXPECT_FALSE(tmpLeft());
        EXPECT_TRUE(recorder.reports.isEmpty());
    }
    const test::HttpRequest request = server.requests().back();
    EXPECT_EQ(request.method, QByteArray("GET"));
    EXPECT_EQ(request.header("user-agent"), QByteArray("Kavatune"));
}

TEST_F(UpdateAvailableTest, AFailedDownloadIsFalseAndReportsNothing)
{
    test::writeFile(file("ver.tmp"), "ver=9.9.9\r\n");  // left by an earlier check
    EXPECT_FALSE(check());  // nothing scripted: 404
    EXPECT_EQ(server.count("/latest.txt"), 1);
    EXPECT_FALSE(tmpLeft());
    EXPECT_TRUE(recorder.reports.isEmpty());

    const test::ClosedPort closed;
    writeConfig("url=http://127.0.0.1:" + QByteArray::number(closed.number())
                + "/latest.txt\r\nfile=version.txt\r\n");
    EXPECT_FALSE(check());
    EXPECT_TRUE(recorder.reports.isEmpty());
}

TEST_F(UpdateAvailableTest, FilesThatCannotBeReadAreReportedAndAnswerFalse)
{
    const QByteArray url = "url=" + server.url(QStringLiteral("/latest.txt")).toLatin1();
    struct Case {
        const char* name;
        QByteArray config;  // empty: no Update.cfg
        QByteArray local;   // empty: no local version file
        QByteArray published;
        QStringList reported;
        bool downloads;
        bool tmpStays;
    } cases[] = {
        {"no Update.cfg", {}, "ver=2.0.5", "ver=2.0.6", {"53/32"}, false, false},
        {"Update.cfg of one line", url + "\r\n", "ver=2.0.5", "ver=2.0.6", {"62/32"}, false, false},
        {"line 1 short", "url\r\nfile=version.txt\r\n", "ver=2.0.5", "ver=2.0.6", {"5/32"}, false,
         false},
        {"line 2 short", url + "\r\nfile\r\n", "ver=2.0.5", "ver=2.0.6", {"5/32"}, false, false},
        // ReadWholeFile reports the missing file and gives the empty text, which has no
        // four characters to drop.
        {"no local version file", url + "\r\nfile=version.txt\r\n", {}, "ver=2.0.6",
         {"53/33", "5/32"}, false, false},
        {"local version not a number", url + "\r\nfile=version.txt\r\n", "ver=2.0.x", "ver=2.0.6",
         {"13/32"}, false, false},
        {"published version not a number", url + "\r\nfile=version.txt\r\n", "ver=2.0.5",
         "ver=2.0.6 beta", {"13/32"}, true, true},
        {"published part too large", url + "\r\nfile=version.txt\r\n", "ver=2.0.5",
         "ver=2.0.40000", {"6/32"}, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(file("Update.cfg"));
        QFile::remove(file("version.txt"));
        QFile::remove(file("ver.tmp"));
        recorder.reports.clear();
        if (!c.config.isEmpty())
            writeConfig(c.config);
        if (!c.local.isEmpty())
            writeLocal(c.local);
        server.on("/latest.txt", HttpReply::ok(c.published));
        const int before = server.count("/latest.txt");

        EXPECT_FALSE(check());
        EXPECT_EQ(recorder.reports, c.reported);
        EXPECT_EQ(server.count("/latest.txt"), before + (c.downloads ? 1 : 0));
        EXPECT_EQ(tmpLeft(), c.tmpStays);
    }
}

TEST_F(UpdateAvailableTest, FilesHeldByAnotherProcessStopTheCheckQuietly)
{
    server.on("/latest.txt", HttpReply::ok("ver=2.0.6\r\n"));
    {
        test::HeldByChild holder(file("Update.cfg"));
        EXPECT_FALSE(check());
        EXPECT_EQ(server.requests().size(), 0);
    }
    // The download goes into the file the other process has open; it stays.
    test::writeFile(file("ver.tmp"), "old");
    test::HeldByChild holder(file("ver.tmp"));
    EXPECT_FALSE(check());
    EXPECT_EQ(server.count("/latest.txt"), 1);
    EXPECT_EQ(test::readFile(file("ver.tmp")), QByteArray("ver=2.0.6\r\n"));
    EXPECT_TRUE(recorder.reports.isEmpty());
}

// What went wrong is told for what it is: an error page is no version file, even one
// whose last line reads like a version (a failed download, nothing reported); a disk
// that cannot take ver.tmp is this machine's failure, and reported as such.
TEST_F(UpdateAvailableTest, AnErrorPageOrAFullDiskIsToldForWhatItIs)
{
    QTemporaryDir files;
    const QString full = files.filePath(QStringLiteral("ver.tmp"));
    const struct {
        const char* name;
        HttpReply reply;
        bool diskFull;
        QStringList reports;
    } cases[] = {
        {"500 page", HttpReply::withStatus(500, "<html><body>Oops</body></html>"), false, {}},
        {"503 page ending like a version", HttpReply::withStatus(503, "busy\r\nver=9.9.9\r\n"),
         false, {}},
        {"disk full", HttpReply::ok("ver=2.0.6\r\n"), true, {QStringLiteral("61/32")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        recorder.reports.clear();
        server.on("/latest.txt", c.reply);
        if (c.diskFull)
            QFile::link(QStringLiteral("/dev/full"), full);
        EXPECT_FALSE(UpdateAvailable(dir.path(), files.path()));
        EXPECT_EQ(recorder.reports, c.reports);
        EXPECT_FALSE(QFileInfo::exists(full) || QFileInfo(full).isSymLink());
    }
    EXPECT_TRUE(QFileInfo::exists(QStringLiteral("/dev/full")));
}

// At start-up the window waits for the check: whatever the server does, the check
// gives up within a few seconds, as after a failed download.
TEST_F(UpdateAvailableTest, ASilentOrDrippingServerEndsTheCheckSoonAsAFailedDownload)
{
    const struct {
        const char* name;
        HttpReply reply;
    } cases[] = {
        {"silent", HttpReply::never()},
        {"a byte every half second", HttpReply::ok("ver=2.0.6\r\n").dripping(500)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::writeFile(file("ver.tmp"), "ver=9.9.9\r\n");
        server.on("/latest.txt", c.reply);
        QElapsedTimer clock;
        clock.start();
        EXPECT_FALSE(check());
        EXPECT_LT(clock.elapsed(), 10000);
        EXPECT_FALSE(tmpLeft());
        EXPECT_TRUE(recorder.reports.isEmpty());
    }
}

// A version file is a few lines: a huge one is not read, even when its length is
// not announced truly.
TEST_F(UpdateAvailableTest, AHugePublishedFileCountsAsAFailedDownload)
{
    const QByteArray huge = QByteArray("ver=9.9.9;notes\r\n").repeated(200000);  // 3.4 MB
    const struct {
        const char* name;
        HttpReply reply;
    } cases[] = {
        {"announced", HttpReply::ok(huge)},
        {"chunked with a false length", HttpReply::ok(huge).framed(test::Framing::Chunked, "17")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server.on("/latest.txt", c.reply);
        EXPECT_FALSE(check());
        EXPECT_FALSE(tmpLeft());
        EXPECT_TRUE(recorder.reports.isEmpty());
    }
}

// Installed system-wide, the program's folder cannot be written: the downloaded file
// goes to the folder given for the program's own files.
TEST_F(UpdateAvailableTest, TheDownloadGoesToTheFilesFolder)
{
    QTemporaryDir files;
    server.on("/latest.txt", HttpReply::ok("ver=2.0.6\r\n"));
    const test::ReadOnlyFolder locked(dir.path());
    if (!locked.active())
        GTEST_SKIP() << "cannot make a folder read-only here";
    EXPECT_TRUE(UpdateAvailable(dir.path(), files.path()));
    EXPECT_EQ(server.count("/latest.txt"), 1);
    EXPECT_FALSE(QFile::exists(files.filePath(QStringLiteral("ver.tmp"))));
    EXPECT_FALSE(tmpLeft());
    EXPECT_TRUE(recorder.reports.isEmpty());
}

}  // namespace
}  // namespace quarlo
