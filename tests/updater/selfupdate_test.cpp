// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Vexa
// A whole update against a real local web server, in a real program folder: either
// the new version is in place and started, or the old one is untouched.
#include "releases.h"
#include "support/fixtures.h"
#include "support/httpserver.h"
#include "platform/programlauncher.h"
#include "updater/failure.h"
#include "updater/folders.h"
#include "updater/selfupdate.h"

#include <QCoreApplication>
#include <QDir>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>
#include <string_view>

namespace quarlo {
namespace {

using test::HttpReply;
using test::RecordingLauncher;
using test::TarEntry;
using updater::SelfUpdate;
using updater::UpdateFailure;
using Kind = UpdateFailure::Kind;

// The entries are written as an xz tar in a temporary folder, which is removed on return, after
// its bytes have been read into memory.
QByteArray archiveBytes(const QList<TarEntry>& entries)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.tar.xz"));
    test::writeTar(path, entries);
    return test::readFile(path);
}

// The installed game 2.0.1 in "<temp>/game", and a server that publishes 2.0.2.
class SelfUpdateTest : public ::testing::Test {
public:
    // The installed 2.0.1 is unpacked with the updater's own unpackArchive. The tar is then
    // removed, so beside() starts as just "game". Members are built before this body runs, so the
    // server URL and the maker's key already exist.
    SelfUpdateTest()
    {
        const QList<TarEntry> installed = test::programEntries("2.0.1", versionUrl());
        test::writeTar(m_dir.filePath("installed.tar"), installed, false);
        updater::unpackArchive(m_dir.filePath("installed.tar"), program());
        QFile::remove(m_dir.filePath("installed.tar"));
        publish("2.0.2", archiveBytes(test::programEntries("2.0.2", versionUrl())));
    }

    // The installed Update.cfg names this URL, so every run asks this local server for the
    // published version.
    QString versionUrl() const { return server.url(QStringLiteral("/quarlo/latest.txt")); }
    QString program() const { return m_dir.filePath(QStringLiteral("game")); }

    // This serves the version file, the archive named after the version and the maker's signature
    // of that archive. The failure loop calls it before each case to put back the good 2.0.2
    // release.
    void publish(const QByteArray& version, const QByteArray& archive)
    {
        server.on("/quarlo/latest.txt", HttpReply::ok("ver=" + version + ";notes\r\n"));
        server.on("/quarlo/quarlo-" + version + ".tar.xz", HttpReply::ok(archive));
        server.on("/quarlo/quarlo-" + version + ".tar.xz.sig", HttpReply::ok(maker.sign(archive)));
    }

    std::optional<Kind> run(const std::function<void(SelfUpdate::Options&)>& adjust = {})
    {
        // Every run starts from the fixture's folder and the maker's key. `adjust` may then change
        // any option, for example clear the key or set a limit.
        SelfUpdate::Options options;
        options.programFolder = program();
        options.trustedKey = maker.publicKey;
        if (adjust)
            adjust(options);
        SelfUpdate update(options);
        // `current` points at the live update only while run() is inside this scope. The guard
        // clears it even when run() throws, so a checkpoint can reach cancel() without a dangling
        // pointer.
        current = &update;
        const auto forget = qScopeGuard([this] { current = nullptr; });
        // With cancelAfter at -1 nothing is cancelled. With 100000 and 65536-byte pieces, `done`
        // first passes the limit at 131072 bytes, and cancel() is called from inside the progress
        // signal.
        QObject::connect(&update, &SelfUpdate::progress, [&](qint64 done, qint64) {
            if (cancelAfter >= 0 && done > cancelAfter)
                update.cancel();
        });
        // A failure is reported as its Kind, and success as nullopt. Any other exception escapes
        // and fails the test.
        try {
            update.run();
        } catch (const UpdateFailure& failure) {
            return failure.kind();
        }
        return std::nullopt;
    }

    QByteArray installedVersion() const { return test::readFile(program() + "/version.txt"); }
    // Hidden entries are listed too, so a leftover download, backup or temporary folder beside
    // "game" would make the comparison with {"game"} fail.
    QStringList beside() const
    {
        return QDir(m_dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    }

    // The declaration order sets the build order: the folder, server, key and launcher all exist
    // before the constructor body uses them.
    QTemporaryDir m_dir;
    test::HttpServer server;
    test::KeyPair maker;
    // Installed for the fixture's lifetime, it records start requests instead of starting
    // programs, and puts back the previous launcher on destruction.
    RecordingLauncher launcher;
    qint64 cancelAfter = -1;
    SelfUpdate* current = nullptr;  // the run under way
};

TEST_F(SelfUpdateTest, ANewerSignedReleaseReplacesTheProgramAndStartsIt)
{
    EXPECT_EQ(run(), std::nullopt);
    EXPECT_EQ(installedVersion(), "ver=2.0.2\r\n");
    EXPECT_EQ(launcher.started, QStringList{program() + "/quarlo"});
    EXPECT_EQ(beside(), QStringList{"game"}) << "the old program and the downloads are gone";
    // One request each for the version file, the archive and its signature, with nothing fetched
    // twice.
    EXPECT_EQ(server.requests().size(), 3);
}

TEST_F(SelfUpdateTest, EveryFailureLeavesTheOldProgramAndSaysWhy)
{
    const QByteArray good = archiveBytes(test::programEntries("2.0.2", versionUrl()));
    QByteArray tampered = good;
    // Flipping the lowest bit of the middle byte keeps the size but breaks the maker's signature
    // of `good`.
    tampered[tampered.size() / 2] = char(tampered[tampered.size() / 2] ^ 1);
    const test::KeyPair stranger;
    QList<TarEntry> escaping = test::programEntries("2.0.2", versionUrl());
    // The entry is signed like the rest, so only the path check can refuse it.
    escaping << TarEntry::file("../escaped", "x");

    struct Case {
        const char* why;
        std::function<void(SelfUpdateTest&)> arrange;
        Kind expected;
    };
    const QList<Case> cases{
        {"tampered archive",
         [&](SelfUpdateTest& t) {
             t.server.on("/quarlo/quarlo-2.0.2.tar.xz", HttpReply::ok(tampered));
         },
         Kind::Signature},
        {"signed by another key",
         [&](SelfUpdateTest& t) {
             t.server.on("/quarlo/quarlo-2.0.2.tar.xz.sig", HttpReply::ok(stranger.sign(good)));
         },
         Kind::Signature},
        {"older version published", [&](SelfUpdateTest& t) { t.publish("2.0.0", good); },
         Kind::NotNewer},
        {"same version published", [&](SelfUpdateTest& t) { t.publish("2.0.1", good); },
         Kind::NotNewer},
        {"signed archive with a ../ entry",
         [&](SelfUpdateTest& t) { t.publish("2.0.2", archiveBytes(escaping)); }, Kind::Unsafe},
        {"signed archive of another version",
         [&](SelfUpdateTest& t) {
             // The archive is signed and published as 2.0.2, but its game answers "Quarlo 2.0.3",
             // so the expected result is NotRunnable.
             t.publish("2.0.2", archiveBytes(test::programEntries("2.0.3", t.versionUrl())));
         },
         Kind::NotRunnable},
        {"server drops the archive midway",
         [&](SelfUpdateTest& t) {
             // Half the archive arrives before the connection drops, and the expected kind is
             // Network, not Signature.
             t.server.on("/quarlo/quarlo-2.0.2.tar.xz",
                         HttpReply::ok(good).droppedAfter(int(good.size() / 2)));
         },
         Kind::Network},
        {"no signature published",
         [&](SelfUpdateTest& t) {
             t.server.on("/quarlo/quarlo-2.0.2.tar.xz.sig", HttpReply::withStatus(404));
         },
         Kind::Server},
        {"no version file published",
         [&](SelfUpdateTest& t) { t.server.on("/quarlo/latest.txt", HttpReply::withStatus(404)); },
         Kind::Server},
        // An error page is stored like any reply; it is none of the release's files.
        {"an error page for the version file",
         [&](SelfUpdateTest& t) {
             t.server.on("/quarlo/latest.txt",
                         HttpReply::withStatus(500, "<html><body>Oops</body></html>"));
         },
         Kind::Server},
        {"an error page for the signature",
         [&](SelfUpdateTest& t) {
             t.server.on("/quarlo/quarlo-2.0.2.tar.xz.sig",
                         HttpReply::withStatus(503, "<html>busy</html>"));
         },
         Kind::Server},
        {"a version file beyond the game's limit",
         [&](SelfUpdateTest& t) {
             // 614400 lines of 3 bytes put 1843200 bytes before the version line, and this is
             // expected to fail as TooBig.
             t.server.on("/quarlo/latest.txt",
                         HttpReply::ok(QByteArray("x\r\n").repeated(600 * 1024) + "ver=2.0.2\r\n"));
         },
         Kind::TooBig},
    };
    // The fixture is not rebuilt between cases, so each case must leave version 2.0.1, nothing
    // beside "game" and no start. Otherwise the next case would run against a changed folder.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        publish("2.0.2", good);
        c.arrange(*this);
        EXPECT_EQ(run(), c.expected);
        EXPECT_EQ(installedVersion(), "ver=2.0.1\r\n");
        EXPECT_EQ(beside(), QStringList{"game"});
        EXPECT_TRUE(launcher.started.isEmpty());
    }
}

// The updater reads the published version file as the game does (the whole file,
// its last line): what the game offered is what the updater installs.
TEST_F(SelfUpdateTest, ALongVersionFileIsReadWhole)
{
    // Each line is 34 bytes, so about 102000 bytes of notes come before the version line that must
    // still be found.
    const QByteArray notes = QByteArray("; release notes, line after line\r\n").repeated(3000);
    server.on("/quarlo/latest.txt", HttpReply::ok(notes + "ver=2.0.2;notes\r\n"));
    EXPECT_EQ(run(), std::nullopt);
    EXPECT_EQ(installedVersion(), "ver=2.0.2\r\n");
}

TEST_F(SelfUpdateTest, ThePlayersAddedFilesAreKeptAcrossTheUpdate)
{
    // The player's own files are not in the release and must survive the swap in place.
    test::writeFile(program() + "/Langues/Klingon.lng", "[Vexa - Quarlo - Main]\r\n");
    test::writeFile(program() + "/evening.vqr", "saved");
    EXPECT_EQ(run(), std::nullopt);
    EXPECT_EQ(installedVersion(), "ver=2.0.2\r\n");
    EXPECT_EQ(test::readFile(program() + "/Langues/Klingon.lng"), "[Vexa - Quarlo - Main]\r\n");
    EXPECT_EQ(test::readFile(program() + "/evening.vqr"), "saved");
    EXPECT_EQ(beside(), QStringList{"game"});
}

// A game that answers --version and dies at every other start: the old program
// stays (the window then starts it again, see its tests).
TEST_F(SelfUpdateTest, AReleaseWhoseGameDoesNotStartIsNotInstalled)
{
    QList<TarEntry> entries = test::programEntries("2.0.2", versionUrl());
    // The script exits 0 for `--version` and 1 for any other start, so the version check passes
    // but the start check fails with NoStart.
    entries[0] = TarEntry::file(
        "./quarlo", "#!/bin/sh\n[ \"$1\" = --version ] && echo 'Quarlo 2.0.2' && exit 0\nexit 1\n", 0755);
    publish("2.0.2", archiveBytes(entries));
    EXPECT_EQ(run(), Kind::NoStart);
    EXPECT_EQ(installedVersion(), "ver=2.0.1\r\n");
    EXPECT_TRUE(launcher.started.isEmpty());
    EXPECT_EQ(beside(), QStringList{"game"});
}

TEST_F(SelfUpdateTest, WithoutTheMakersKeyNothingIsFetched)
{
    // With an empty trusted key the run stops before any request, which the empty request list
    // proves.
    EXPECT_EQ(run([](SelfUpdate::Options& o) { o.trustedKey = {}; }), Kind::NoKey);
    EXPECT_TRUE(server.requests().isEmpty());
    EXPECT_EQ(installedVersion(), "ver=2.0.1\r\n");
    EXPECT_EQ(beside(), QStringList{"game"});
}

// Cancel pressed while the new files are written to the disk is the last one that
// counts: the swap follows and the button is greyed from then on.
TEST_F(SelfUpdateTest, CancelDuringTheFlushStillStopsTheUpdate)
{
    const auto result = run([&](SelfUpdate::Options& o) {
        // Each named checkpoint calls this hook. At "flushing" a cancel is queued on the event
        // loop, so it runs only when events are handled during the flush, as a click would.
        o.checkpoint = [&](const char* point) {
            // As a click would come: an event handled while the flush runs.
            if (std::string_view(point) == "flushing")
                QMetaObject::invokeMethod(qApp, [&] { current->cancel(); }, Qt::QueuedConnection);
        };
    });
    EXPECT_EQ(result, Kind::Cancelled);
    EXPECT_EQ(installedVersion(), "ver=2.0.1\r\n");
    EXPECT_EQ(beside(), QStringList{"game"});
    EXPECT_TRUE(launcher.started.isEmpty());
}

TEST_F(SelfUpdateTest, AnArchiveAboveTheDownloadLimitIsNotFetchedWhole)
{
    // 300000 identical bytes compress to little, so the real archive stays small. The 200000 zero
    // bytes appended to the published file push what the server sends past the 100000-byte limit.
    const QByteArray big = archiveBytes(
        test::programEntries("2.0.2", versionUrl()) << TarEntry::file("noise", QByteArray(300000, 'n')));
    publish("2.0.2", big + QByteArray(200000, '\0'));
    EXPECT_EQ(run([](SelfUpdate::Options& o) { o.maxDownloadBytes = 100000; }), Kind::TooBig);
    EXPECT_EQ(installedVersion(), "ver=2.0.1\r\n");
    EXPECT_EQ(beside(), QStringList{"game"});
}

TEST_F(SelfUpdateTest, CancelDuringTheDownloadStopsEverything)
{
    // Bytes that xz cannot shrink, so that the archive comes in many pieces.
    QByteArray noise(2000000, '\0');
    // A linear congruential step whose top byte fills each position gives bytes that xz barely
    // shrinks, so the archive stays close to 2 MB.
    quint32 state = 1;
    for (char& byte : noise) {
        state = state * 1664525u + 1013904223u;
        byte = char(state >> 24);
    }
    const QByteArray big = archiveBytes(test::programEntries("2.0.2", versionUrl())
                                        << TarEntry::file("noise", noise));
    publish("2.0.2", big);
    // This replaces the reply publish() set, so the same bytes, with the same signature, come in
    // pieces and progress fires many times.
    server.on("/quarlo/quarlo-2.0.2.tar.xz", HttpReply::ok(big).inPieces({65536}, 5));
    cancelAfter = 100000;
    EXPECT_EQ(run(), Kind::Cancelled);
    EXPECT_EQ(installedVersion(), "ver=2.0.1\r\n");
    EXPECT_EQ(beside(), QStringList{"game"});
}

}  // namespace
}  // namespace quarlo
