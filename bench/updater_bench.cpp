// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Vexa
// The updater's download and unpacking of a 50 MB release archive from a local
// server, against curl + tar on the same files.
#include "support/httpserver.h"
#include "update/download.h"
#include "update/httpdownload.h"
#include "updater/archive.h"
#include "updater/signature.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <archive.h>
#include <archive_entry.h>
#include <sodium.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Fifty files of 1 MB each give the 50 MB body: 50 × 1 000 000 = 50 000 000 bytes before the tar
// headers.
constexpr int kFiles = 50;
constexpr qint64 kFileSize = 1000 * 1000;
// With 3 rounds, each median is the middle one, at index 3 / 2 = 1 after sorting.
constexpr int kRounds = 3;

// 50 files of 1 MB that xz cannot shrink, so that the archive is 50 MB too.
QByteArray makeArchive(const QString& path)
{
    archive* out = archive_write_new();
    archive_write_set_format_pax_restricted(out);
    archive_write_add_filter_xz(out);
    // Level 0 keeps the writing fast; the bytes below do not compress at any level, so the archive
    // stays about as large as its contents.
    archive_write_set_filter_option(out, "xz", "compression-level", "0");
    archive_write_open_filename(out, QFile::encodeName(path).constData());
    QByteArray content(kFileSize, '\0');
    quint32 state = 12345;
    for (int i = 0; i < kFiles; ++i) {
        for (char& byte : content) {
            // The state carries over from file to file, so no two files repeat each other. Each
            // byte takes the top 8 bits, because the low bits of this kind of generator repeat
            // with a short period.
            state = state * 1664525u + 1013904223u;
            byte = char(state >> 24);
        }
        archive_entry* entry = archive_entry_new();
        archive_entry_set_pathname(entry, QByteArray("./data/file" + QByteArray::number(i)).constData());
        archive_entry_set_filetype(entry, AE_IFREG);
        archive_entry_set_perm(entry, 0644);
        archive_entry_set_size(entry, kFileSize);
        archive_write_header(out, entry);
        archive_write_data(out, content.constData(), size_t(content.size()));
        archive_entry_free(entry);
    }
    archive_write_close(out);
    archive_write_free(out);
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    // The caller serves exactly these bytes, so the download moves the whole archive.
    return file.readAll();
}

// Each vector gains one entry per recorded round, and total[i] is download[i] + unpack[i] of the
// same round.
struct Times {
    std::vector<double> download, unpack, total;
};

// Taken by value, so sorting leaves the caller's vectors in round order. An empty list gives 0,
// which the ratio check further down relies on.
double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// Returns the time since the last start or restart, then restarts. Back-to-back calls therefore
// split one round into its download and unpack phases.
double seconds(QElapsedTimer& timer)
{
    const double s = timer.nsecsElapsed() / 1e9;
    timer.restart();
    return s;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    quarlo::useDownloadFunction(&quarlo::http::download);  // as the updater does
    QTemporaryDir dir;
    const QByteArray body = makeArchive(dir.filePath(QStringLiteral("release.tar.xz")));
    quarlo::test::HttpServer server;
    server.on("/quarlo-9.9.tar.xz", quarlo::test::HttpReply::ok(body));
    const QString url = server.url(QStringLiteral("/quarlo-9.9.tar.xz"));
    const QString archive = dir.filePath(QStringLiteral("got.tar.xz"));
    const QString dest = dir.filePath(QStringLiteral("new"));
    std::printf("archive of %.1f MB (%d files, %.0f MB unpacked), %d rounds each\n",
                body.size() / 1e6, kFiles, kFiles * kFileSize / 1e6, kRounds);

    Times updater, tools;
    for (int round = 0; round < kRounds; ++round) {
        // Cleared before each round, so a file left by the previous round cannot pass for this
        // round's result.
        QFile::remove(archive);
        QDir(dest).removeRecursively();
        QElapsedTimer timer;
        timer.start();
        // A failed round is reported and left out, so that the medians stay in step.
        if (!quarlo::Download(url, archive)) {
            std::printf("updater: round %d failed to download\n", round + 1);
            continue;
        }
        const double download = seconds(timer);
        // The unpacker reports failure by throwing, and the round's times are then dropped.
        try {
            quarlo::updater::unpackArchive(archive, dest);
        } catch (const std::exception&) {
            std::printf("updater: round %d failed to unpack\n", round + 1);
            continue;
        }
        const double unpack = seconds(timer);
        // Pushed only once both steps succeed, so the three vectors keep the same length.
        updater.download.push_back(download);
        updater.unpack.push_back(unpack);
        updater.total.push_back(download + unpack);

        QFile::remove(archive);
        QDir(dest).removeRecursively();
        // tar -C needs an existing folder, so it is made before the timer restarts.
        QDir().mkpath(dest);
        timer.restart();
        const int curl = QProcess::execute(QStringLiteral("curl"),
            {QStringLiteral("-s"), QStringLiteral("--noproxy"), QStringLiteral("*"),
             QStringLiteral("-o"), archive, url});
        // This time includes starting the curl process, as the unpack time includes starting tar.
        tools.download.push_back(seconds(timer));
        const int tar = QProcess::execute(QStringLiteral("tar"),
            {QStringLiteral("-xJf"), archive, QStringLiteral("-C"), dest});
        tools.unpack.push_back(seconds(timer));
        // Unlike the updater's rounds, a failed tools round is still recorded.
        if (curl != 0 || tar != 0)
            std::printf("curl + tar: round %d failed\n", round + 1);
        tools.total.push_back(tools.download.back() + tools.unpack.back());
    }

    // The signature check the updater adds before unpacking.
    unsigned char pk[crypto_sign_PUBLICKEYBYTES], sk[crypto_sign_SECRETKEYBYTES];
    if (sodium_init() < 0)
        return 1;
    crypto_sign_keypair(pk, sk);
    unsigned char sig[crypto_sign_BYTES];
    crypto_sign_detached(sig, nullptr, reinterpret_cast<const unsigned char*>(body.constData()),
                         static_cast<unsigned long long>(body.size()), sk);
    QFile sigFile(archive + QStringLiteral(".sig"));
    sigFile.open(QIODevice::WriteOnly);
    sigFile.write(reinterpret_cast<char*>(sig), sizeof sig);
    sigFile.close();
    QElapsedTimer timer;
    timer.start();
    // Only this call is timed; making the keys and signing come before the timer starts.
    const bool verified = quarlo::updater::signatureMatches(
        archive, archive + QStringLiteral(".sig"),
        {QByteArray(reinterpret_cast<char*>(pk), sizeof pk)});
    const double verify = seconds(timer);

    std::printf("%-12s download %6.3f s   unpack %6.3f s   total %6.3f s (medians)\n", "updater",
                median(updater.download), median(updater.unpack), median(updater.total));
    std::printf("%-12s download %6.3f s   unpack %6.3f s   total %6.3f s (medians)\n", "curl + tar",
                median(tools.download), median(tools.unpack), median(tools.total));
    // Skips the ratio when no tools round was recorded, because median gives 0 then.
    if (median(tools.total) > 0)
        std::printf("ratio updater / curl+tar (total time): %.2f\n",
                    median(updater.total) / median(tools.total));
    std::printf("signature check of the archive: %.3f s%s\n", verify, verified ? "" : " (FAILED)");
    // Exits with 1 when either side recorded no round at all.
    return updater.total.empty() || tools.total.empty() ? 1 : 0;
}
