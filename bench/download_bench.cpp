// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Vexa
// Throughput of Download against `curl -o` for the same 50 MB body from a local server.
#include "support/httpserver.h"
#include "update/download.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

constexpr qint64 kBodySize = 50LL * 1000 * 1000;
constexpr int kRounds = 5;

// Seconds of each successful round; a failed round is reported and left out.
std::vector<double> timeRounds(const char* name, const QString& target,
                               const std::function<bool()>& fetch)
{
    std::vector<double> seconds;
    for (int round = 0; round < kRounds; ++round) {
        QFile::remove(target);
        QElapsedTimer timer;
        timer.start();
        const bool ok = fetch();
        const double elapsed = timer.nsecsElapsed() / 1e9;
        if (ok && QFileInfo(target).size() == kBodySize)
            seconds.push_back(elapsed);
        else
            std::printf("%s: round %d failed\n", name, round + 1);
    }
    std::sort(seconds.begin(), seconds.end());
    return seconds;
}

double megabytesPerSecond(double seconds)
{
    return kBodySize / 1e6 / seconds;
}

void print(const char* name, const std::vector<double>& seconds)
{
    if (seconds.empty())
        return;
    const double median = seconds[seconds.size() / 2];
    std::printf("%-9s best %7.3f s = %7.1f MB/s   median %7.3f s = %7.1f MB/s\n", name,
                seconds.front(), megabytesPerSecond(seconds.front()), median,
                megabytesPerSecond(median));
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QByteArray body(kBodySize, '\0');
    for (qint64 i = 0; i < kBodySize; ++i)
        body[i] = char((i * 131 + i / 4096) & 0xff);

    quarlo::test::HttpServer server;
    server.on("/big.bin", quarlo::test::HttpReply::ok(body));
    const QString url = server.url(QStringLiteral("/big.bin"));
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("big.bin"));

    std::printf("%lld bytes from %s, %d rounds each\n", kBodySize, qPrintable(url), kRounds);
    const auto download = timeRounds("Download", target, [&] { return quarlo::Download(url, target); });
    const auto curl = timeRounds("curl -o", target, [&] {
        return QProcess::execute(QStringLiteral("curl"),
                                 {QStringLiteral("-s"), QStringLiteral("--noproxy"),
                                  QStringLiteral("*"), QStringLiteral("-o"), target, url})
            == 0;
    });
    print("Download", download);
    print("curl -o", curl);
    if (!download.empty() && !curl.empty())
        std::printf("ratio Download / curl (median throughput): %.2f\n",
                    curl[curl.size() / 2] / download[download.size() / 2]);
    return download.empty() || curl.empty() ? 1 : 0;
}
