// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Vexa
#include "update/download.h"
#include "support/fixtures.h"
#include "support/httpserver.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>
#include <QTimer>

#include <cerrno>
#include <filesystem>
#include <optional>


#include <gtest/gtest.h>

namespace quarlo {
namespace {

using test::Framing;
using test::HttpReply;
using namespace std::chrono_literals;

const QByteArray kStale = QByteArray("left by an earlier run\n").repeated(400);

class DownloadTest : public ::testing::Test {
protected:
    DownloadTest()
    {
        options.connectTimeout = 5s;
        options.idleTimeout = 2s;
        options.onChunk = [this](qsizetype size) { chunks.append(size); };
        options.outcome = &outcome;
    }

    bool fetch(const QByteArray& path) { return Download(server.url(QString::fromLatin1(path)), target, options); }
    std::optional<QByteArray> stored() const
    {
        return QFile::exists(target) ? std::optional(test::readFile(target)) : std::nullopt;
    }

    // Fetches each path, scripted with its reply, over an older file: each fails,
    // leaves no file, and answers within `boundMs`.
    void expectEachFailsWithin(std::initializer_list<std::pair<const char*, HttpReply>> cases,
                               qint64 boundMs)
    {
        for (const auto& [name, reply] : cases) {
            SCOPED_TRACE(name);
            test::writeFile(target, kStale);
            server.on(name, reply);
            QElapsedTimer clock;
            clock.start();
            EXPECT_FALSE(fetch(name));
            EXPECT_LT(clock.elapsed(), boundMs);
            EXPECT_EQ(stored(), std::nullopt);
        }
    }

    QTemporaryDir dir;
    QString target = dir.filePath(QStringLiteral("out.bin"));
    test::HttpServer server;
    DownloadOptions options;
    DownloadOutcome outcome;
    QList<qsizetype> chunks;
};

struct ReplyCase {
    const char* name;
    HttpReply reply;
    bool stale;  // a file of that name lies at the target before the call
    bool answer;
    std::optional<QByteArray> stored;  // nothing: no file remains
};

TEST_F(DownloadTest, OutcomeFollowsTheReply)
{
    const QByteArray body = test::patternedBytes(5000);
    const ReplyCase cases[] = {
        {"200 in odd pieces", HttpReply::ok(body).inPieces({1, 777, 2049, 3, 1500}), false, true, body},
        {"200 at once", HttpReply::ok(body), false, true, body},
        {"404 deletes an older file", HttpReply::withStatus(404, "no such page"), true, false, {}},
        {"500 page is stored", HttpReply::withStatus(500, "<h1>Oops</h1>"), false, true, "<h1>Oops</h1>"},
        {"401 page is stored", HttpReply::withStatus(401, "who are you"), false, true, "who are you"},
        {"chunked, no Content-Length", HttpReply::ok(body).framed(Framing::Chunked).inPieces({1000}),
         true, false, {}},
        {"no Content-Length, ends at close", HttpReply::ok(body).framed(Framing::UntilClose), false,
         false, {}},
        {"Content-Length 0", HttpReply::ok({}), false, true, QByteArray()},
        {"Content-Length not a number", HttpReply::ok("abc").framed(Framing::ContentLength, "three"),
         true, false, {}},
        {"Content-Length beyond 32 bits",
         HttpReply::ok("abc").framed(Framing::ContentLength, "4294967296"), false, false, {}},
        {"connection dropped mid-body", HttpReply::ok(body).inPieces({700}).droppedAfter(2100), true,
         false, {}},
        {"dropped after the header", HttpReply::ok(body).droppedAfter(0), true, false, {}},
        {"dropped one byte short, at once", HttpReply::ok(body).droppedAfter(4999), true, false, {}},
        {"dropped at a chunk's end", HttpReply::ok(body).inPieces({2048}, 0).droppedAfter(4096),
         false, false, {}},
        {"server never answers", HttpReply::never(), true, false, {}},
        {"longer older file is cut to the body", HttpReply::ok("new body"), true, true, "new body"},
    };
    for (const ReplyCase& c : cases) {
        SCOPED_TRACE(c.name);
        chunks.clear();
        QFile::remove(target);
        if (c.stale)
            test::writeFile(target, kStale);
        const QByteArray path = '/' + QByteArray(c.name).replace(' ', '-');
        options.idleTimeout = c.reply.silent ? 300ms : 2s;
        server.on(path, c.reply);

        EXPECT_EQ(fetch(path), c.answer);
        EXPECT_EQ(stored(), c.stored);
        // Qt may send a GET again when the server closes the connection under it.
        EXPECT_GE(server.count(path), 1);
        qsizetype total = 0;
        for (qsizetype size : chunks) {
            EXPECT_LE(size, 2048);
            total += size;
        }
        if (c.answer) {
            EXPECT_EQ(total, c.stored->size());
        }
    }
}

TEST_F(DownloadTest, EveryCallReachesTheServerAsKavatune)
{
    server.on("/ver.txt", HttpReply::ok("2.1.0"));
    EXPECT_TRUE(fetch("/ver.txt?x=1"));
    EXPECT_TRUE(fetch("/ver.txt?x=1"));

    const QList<test::HttpRequest> requests = server.requests();
    ASSERT_EQ(requests.size(), 2);
    for (const test::HttpRequest& r : requests) {
        EXPECT_EQ(r.method, "GET");
        EXPECT_EQ(r.target, "/ver.txt?x=1");
        EXPECT_EQ(r.header("user-agent"), "Kavatune");
        // Tells caches on the way (proxies) not to answer from a stored copy either.
        EXPECT_EQ(r.header("cache-control"), "no-cache");
    }
}

// Only the reply at the end of the redirects counts, by the same rules as any reply;
// a redirect's own headers and body never do.
TEST_F(DownloadTest, RedirectsAreJudgedOnTheFinalReply)
{
    server.on("/page", HttpReply::ok("the new place"));
    server.on("/chunked", HttpReply::ok("no length").framed(Framing::Chunked));
    server.on("/hop1", HttpReply::redirect(301, "/hop2"));
    server.on("/hop2", HttpReply::redirect(307, "/hop3"));
    server.on("/hop3", HttpReply::redirect(308, "/page"));
    for (int i = 0; i < 8; ++i)
        server.on("/far" + QByteArray::number(i), HttpReply::redirect(302, "/far" + QByteArray::number(i + 1)));
    server.on("/far8", HttpReply::ok("too far"));
    const struct {
        const char* name;
        HttpReply reply;
        bool answer;
        std::optional<QByteArray> stored;
    } cases[] = {
        {"to a 404 page", HttpReply::redirect(302, "/missing"), false, {}},
        {"without Content-Length, to a page", HttpReply::redirect(302, "/page", Framing::UntilClose),
         true, "the new place"},
        {"chunked, to a page", HttpReply::redirect(303, "/page", Framing::Chunked), true,
         "the new place"},
        {"to a reply without Content-Length", HttpReply::redirect(302, "/chunked"), false, {}},
        {"relative address", HttpReply::redirect(302, "page"), true, "the new place"},
        {"three in a row", HttpReply::redirect(302, "/hop1"), true, "the new place"},
        {"too many", HttpReply::redirect(302, "/far0"), false, {}},
        {"to itself", HttpReply::redirect(302, "/to-itself"), false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::writeFile(target, kStale);
        const QByteArray path = '/' + QByteArray(c.name).replace(' ', '-').replace(',', "");
        server.on(path, c.reply);
        EXPECT_EQ(fetch(path), c.answer);
        EXPECT_EQ(stored(), c.stored);
    }
    EXPECT_EQ(server.count("/far8"), 0) << "a few redirects at most";
}

// Connect and idle limits do not end a reply that drips forever or a server that never
// answers: the overall limit does, well before the reply could end.
TEST_F(DownloadTest, AnOverallLimitEndsEveryRequest)
{
    options.connectTimeout = 30s;
    options.idleTimeout = 30s;
    options.totalTimeout = 1s;
    expectEachFailsWithin({{"/dripping", HttpReply::ok(test::patternedBytes(300)).dripping(100)},  // 40 s to the end
                           {"/silent", HttpReply::never()}},
                          15000);
}

// However the end of the body is told, no more than the limit is ever stored.
TEST_F(DownloadTest, ABodyBeyondTheLimitIsRefused)
{
    options.maxBytes = 10000;
    const QByteArray big = test::patternedBytes(3 * 1024 * 1024);
    const struct {
        const char* name;
        HttpReply reply;
        bool answer;
    } cases[] = {
        {"/at-the-limit", HttpReply::ok(test::patternedBytes(10000)), true},
        {"/announced", HttpReply::ok(big), false},
        {"/chunked-false-length", HttpReply::ok(big).framed(Framing::Chunked, "100").inPieces({4096}, 0),
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        qsizetype total = 0;
        options.onChunk = [&](qsizetype size) { total += size; };
        server.on(c.name, c.reply);
        EXPECT_EQ(fetch(c.name), c.answer);
        EXPECT_LE(total, options.maxBytes);
        EXPECT_EQ(stored().has_value(), c.answer);
    }
}

// Qt's HTTP client sends a GET again, unasked, when the connection closes before any
// byte of the reply: a server may see one request more than once (README, reports).
TEST_F(DownloadTest, AConnectionClosedUnansweredMayBeAskedAgain)
{
    server.on("/hung-up", HttpReply::hungUp());
    EXPECT_FALSE(fetch("/hung-up"));
    EXPECT_GE(server.count("/hung-up"), 1);
    EXPECT_LE(server.count("/hung-up"), 4);
}

// A server of another protocol on the port answers with bytes that are no HTTP reply,
// or a server closes at once, and Qt sends a GET again on its own, up to three times:
// a request that should go once reaches the server once.
TEST_F(DownloadTest, ARequestToGoOnceReachesTheServerOnce)
{
    const struct {
        const char* name;
        HttpReply reply;
    } cases[] = {
        {"/ssh", HttpReply::otherProtocol("SSH-2.0-OpenSSH_9.2p1\r\n")},
        {"/smtp", HttpReply::otherProtocol("220 mail ESMTP\r\n500 what?\r\n")},
        {"/binary", HttpReply::otherProtocol(QByteArray("\x16\x03\x01\x00\x02\x02\x28", 7))},
        {"/hung-up", HttpReply::hungUp()},
    };
    options.sendOnce = true;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::writeFile(target, kStale);
        server.on(c.name, c.reply);
        EXPECT_FALSE(fetch(c.name));
        EXPECT_EQ(stored(), std::nullopt);
        EXPECT_EQ(server.count(c.name), 1);
    }
    server.on("/page", HttpReply::ok("the page"));
    EXPECT_TRUE(fetch("/page"));
    EXPECT_EQ(stored(), "the page");
    EXPECT_EQ(server.requests().last().method, "GET");
}

// Whatever failed, the caller learns which: the line, this machine's disk, or the
// server's status; an error page that is stored still says its status.
TEST_F(DownloadTest, WhatBecameOfTheDownloadIsTold)
{
    using Kind = DownloadOutcome::Kind;
    const QByteArray body = test::patternedBytes(100 * 1024);
    server.on("/page", HttpReply::ok(body));
    server.on("/error-page", HttpReply::withStatus(500, "<html>oops</html>"));
    server.on("/gone", HttpReply::withStatus(404, "<html>gone</html>"));
    server.on("/cut", HttpReply::ok(body).droppedAfter(70000));
    server.on("/moved", HttpReply::redirect(302, "/gone"));
    const QString full = dir.filePath(QStringLiteral("full"));  // a disk with no room left
    QFile::link(QStringLiteral("/dev/full"), full);
    const test::ClosedPort closed;
    const struct {
        const char* name;
        QString url;
        QString path;
        Kind kind;
        int status;
        int systemError;
    } cases[] = {
        {"done", server.url(QStringLiteral("/page")), target, Kind::Done, 200, 0},
        {"error page stored", server.url(QStringLiteral("/error-page")), target, Kind::Done, 500, 0},
        {"refused by its status", server.url(QStringLiteral("/gone")), target, Kind::Status, 404, 0},
        {"refused after a redirect", server.url(QStringLiteral("/moved")), target, Kind::Status, 404, 0},
        {"cut short", server.url(QStringLiteral("/cut")), target, Kind::Network, 200, 0},
        {"no server", QStringLiteral("http://127.0.0.1:%1/x").arg(closed.number()), target,
         Kind::Network, 0, 0},
        {"disk full", server.url(QStringLiteral("/page")), full, Kind::Disk, 200, ENOSPC},
        {"no such folder", server.url(QStringLiteral("/page")), dir.filePath(QStringLiteral("no/f")),
         Kind::Disk, 200, ENOENT},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.path == full && !QFileInfo(full).isSymLink())
            QFile::link(QStringLiteral("/dev/full"), full);
        EXPECT_EQ(Download(c.url, c.path, options), c.kind == Kind::Done);
        EXPECT_EQ(outcome.kind, c.kind);
        EXPECT_EQ(outcome.status, c.status);
        EXPECT_EQ(outcome.errorPage(), c.status >= 400);
        EXPECT_EQ(outcome.systemError, c.systemError);
    }
    EXPECT_TRUE(QFileInfo::exists(QStringLiteral("/dev/full")));
}

// A slow line that keeps sending goes on however long it takes; a server that sends
// too little in each idle span has stalled, though bytes keep coming.
TEST_F(DownloadTest, AStallFailsSteadyProgressDoesNot)
{
    options.idleTimeout = 1s;
    const struct {
        const char* name;
        HttpReply reply;
        bool answer;
    } cases[] = {
        {"/steady", HttpReply::ok(test::patternedBytes(96 * 1024)).inPieces({4096}, 50), true},
        {"/trickle", HttpReply::ok(test::patternedBytes(800)).inPieces({4}, 50), false},
        {"/stops", HttpReply::ok(test::patternedBytes(9000)).inPieces({4096}, 0).droppedAfter(8192)
                       .withHeader("X-Then", "nothing"), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server.on(c.name, c.reply);
        EXPECT_EQ(fetch(c.name), c.answer);
        EXPECT_EQ(stored().has_value(), c.answer);
    }
}

// A header that never ends, or ends after megabytes, is no reply: it fails when the
// limits the caller set say, not seconds later (Qt's network thread, busy reading such
// a header, once held the answer up for another 5 s).
TEST_F(DownloadTest, AHeaderWithoutEndFailsWithinTheLimits)
{
    options.connectTimeout = options.idleTimeout = options.totalTimeout = 2s;
    expectEachFailsWithin({{"/endless", HttpReply::ok("body").withLongHeader(-1)},
                           {"/16MB", HttpReply::ok("body").withLongHeader(16 * 1024 * 1024)}},
                          6000);
    // Once given up, no more of such a header is taken in: the connection ends (Qt's
    // network thread once went on reading it, and growing, as long as it came).
    EXPECT_TRUE(server.waitUntilNoConnection(20000));
}

// This process's resident memory, in KiB.
qint64 residentKiB()
{
    for (const QByteArray& line : test::readFile(QStringLiteral("/proc/self/status")).split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong();
    }
    return -1;
}

// Whatever the request (a report's goes once, with a body that cannot be rewound), a
// header that never ends is given up at the header limit and its connection ends:
// Qt's network thread, reading it a byte at a time, once went on taking it in, and
// growing, for as long as the server sent.
TEST_F(DownloadTest, EveryKindOfRequestEndsAHeaderWithoutEnd)
{
    options.connectTimeout = options.idleTimeout = 1s;
    server.on("/endless", HttpReply::ok("body").withLongHeader(-1));
    for (const bool once : {false, true}) {
        SCOPED_TRACE(once ? "sent once" : "plain");
        options.sendOnce = once;
        const qint64 before = residentKiB();
        EXPECT_FALSE(fetch("/endless"));
        EXPECT_TRUE(server.waitUntilNoConnection(20000)) << "the connection ends";
        EXPECT_LT(residentKiB() - before, 32 * 1024);
    }
}

// The program asked to quit while such a header comes: the request ends at once, and
// its connection with it.
TEST_F(DownloadTest, QuittingWhileAHeaderComesEndsItsConnection)
{
    options.connectTimeout = options.idleTimeout = 60s;
    server.on("/endless", HttpReply::ok("body").withLongHeader(-1));
    // Asked once the request has reached the server.
    int before = 0;
    QTimer asked;
    asked.callOnTimeout([&] {
        if (server.count("/endless") > before)
            QCoreApplication::exit(0);
    });
    for (const bool once : {false, true}) {
        SCOPED_TRACE(once ? "sent once" : "plain");
        options.sendOnce = once;
        before = server.count("/endless");
        asked.start(20);
        EXPECT_FALSE(fetch("/endless"));
        asked.stop();
        EXPECT_TRUE(server.waitUntilNoConnection(20000)) << "the connection ends";
        // Local event loops run again, as after the program's own loop.
        QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
        QCoreApplication::exec();
    }
}

// The work given to do meanwhile runs once, before any of the reply has arrived.
TEST_F(DownloadTest, TheWorkGivenRunsOnceWhileTheRequestWaits)
{
    server.on("/slow", HttpReply::ok(test::patternedBytes(3000)).inPieces({1000}, 50));
    int runs = 0;
    qsizetype chunksThen = -1;
    options.whileWaiting = [&] {
        ++runs;
        chunksThen = chunks.size();
    };
    EXPECT_TRUE(fetch("/slow"));
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(chunksThen, 0);
    EXPECT_FALSE(chunks.isEmpty());
}

TEST_F(DownloadTest, UnreachableServerDeletesAnOlderFile)
{
    test::writeFile(target, kStale);
    const test::ClosedPort closed;
    const QString url = QStringLiteral("http://127.0.0.1:%1/ver.txt").arg(closed.number());
    EXPECT_FALSE(Download(url, target, options));
    EXPECT_FALSE(QFile::exists(target));
}

TEST_F(DownloadTest, UnwritableTargetFails)
{
    server.on("/ver.txt", HttpReply::ok("2.1.0"));
    EXPECT_FALSE(Download(server.url(QStringLiteral("/ver.txt")),
                          dir.filePath(QStringLiteral("missing/ver.tmp")), options));
    QDir().mkdir(target);  // a folder in the way is not deleted
    EXPECT_FALSE(fetch("/ver.txt"));
    EXPECT_TRUE(QFileInfo(target).isDir());
}

// A download started by an event that runs while another waits between chunks goes to
// its end; then the first one goes on to its own end.
TEST_F(DownloadTest, ADownloadStartedMeanwhileRunsToItsEnd)
{
    const QByteArray outer = test::patternedBytes(5000);
    server.on("/outer", HttpReply::ok(outer).inPieces({500}, 5));
    server.on("/inner", HttpReply::ok("inner body").inPieces({3}));
    const QString innerTarget = dir.filePath(QStringLiteral("inner.bin"));
    bool innerAnswer = false;
    qsizetype outerBytes = 0;
    qsizetype outerBytesAtInner = -1;
    options.onChunk = [&](qsizetype size) {
        if (outerBytes == 0) {
            QTimer::singleShot(0, [&] {
                outerBytesAtInner = outerBytes;
                innerAnswer = Download(server.url(QStringLiteral("/inner")), innerTarget);
            });
        }
        outerBytes += size;
    };

    EXPECT_TRUE(fetch("/outer"));
    EXPECT_TRUE(innerAnswer);
    EXPECT_LT(outerBytesAtInner, outer.size());  // the inner one ran in the middle
    EXPECT_EQ(stored(), outer);
    EXPECT_EQ(test::readFile(innerTarget), "inner body");
}

// What this process holds open besides sockets (the test's server keeps its own for a
// while): descriptor and what it is.
QMap<int, QString> openDescriptors()
{
    QMap<int, QString> open;
    const QDir fds(QStringLiteral("/proc/self/fd"));
    for (const QString& fd : fds.entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot)) {
        const QString what = QFile::symLinkTarget(fds.filePath(fd));
        if (!what.isEmpty() && !what.startsWith(QLatin1String("socket:")))
            open.insert(fd.toInt(), what);
    }
    return open;
}

// Game after game checks for updates: a download, good or failed, leaves nothing open.
TEST_F(DownloadTest, ARunOfDownloadsLeavesNoDescriptorOpen)
{
    server.on("/ok", HttpReply::ok(test::patternedBytes(3000)));
    server.on("/missing", HttpReply::withStatus(404, "no"));
    server.on("/dropped", HttpReply::ok(test::patternedBytes(3000)).droppedAfter(100));
    ASSERT_TRUE(fetch("/ok"));  // what the first request sets up for good
    const QMap<int, QString> before = openDescriptors();
    for (int round = 0; round < 5; ++round) {
        EXPECT_TRUE(fetch("/ok"));
        EXPECT_FALSE(fetch("/missing"));
        EXPECT_FALSE(fetch("/dropped"));
    }
    const QMap<int, QString> after = openDescriptors();
    QStringList opened;
    for (const auto& [fd, what] : after.asKeyValueRange()) {
        if (!before.contains(fd))
            opened << QStringLiteral("%1 %2").arg(fd).arg(what);
    }
    EXPECT_TRUE(opened.isEmpty()) << opened.join(QStringLiteral(", ")).toStdString();
}

TEST_F(DownloadTest, AFileThatCannotBeDeletedEscapesAsAFailure)
{
    test::writeFile(target, kStale);
    const test::ReadOnlyFolder lock(dir.path());
    if (!lock.active())
        GTEST_SKIP() << "needs a folder this user can make read-only, or as root the "
                        "CAP_LINUX_IMMUTABLE capability and a file system with the immutable flag";
    EXPECT_THROW(fetch("/missing"), std::filesystem::filesystem_error);
    EXPECT_EQ(stored(), kStale);
}

// The game loads its HTTP code on the first request. Without the module (a damaged
// install) every download fails like an unreachable server, and says why in the log.
// Run in a fresh copy of this program: the module is loaded once per process.
TEST_F(DownloadTest, WithoutItsModuleEveryDownloadFailsAndSaysWhy)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    server.on("/ver.txt", HttpReply::ok("ver=2.0.0.1\r\n"));
    EXPECT_EXIT(
        {
            setHttpModuleFolder(dir.filePath(QStringLiteral("nowhere")));
            test::writeFile(target, kStale);
            const bool failed = !fetch("/ver.txt") && !fetch("/ver.txt");
            std::exit(failed && !QFile::exists(target) ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "no HTTP:.*quarlo-http.so");
}

}  // namespace
}  // namespace quarlo
