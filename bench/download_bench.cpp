// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Vexa
// Download against `curl -o` for the same 50 MB body from a local server: wall time
// and the CPU time of the fetching process. The server is a process of its own
// (python3 -m http.server), so that its work counts for neither.
#include "update/download.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <optional>
#include <vector>

#include <sys/resource.h>

namespace {

constexpr qint64 kBodySize = 50LL * 1000 * 1000;
constexpr int kRounds = 11;

struct Round {
    double wall;
    double cpu;
};

double cpuSeconds(int who)
{
    rusage usage{};
    ::getrusage(who, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec
        + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// One timed fetch; nothing when it failed (reported). `who` says whose CPU time is
// the fetcher's: this process, or its ended children.
std::optional<Round> timeRound(const char* name, const QString& target, int who,
                               const std::function<bool()>& fetch)
{
    QFile::remove(target);
    const double cpuBefore = cpuSeconds(who);
    QElapsedTimer timer;
    timer.start();
    const bool ok = fetch();
    const double wall = timer.nsecsElapsed() / 1e9;
    const double cpu = cpuSeconds(who) - cpuBefore;
    if (ok && QFileInfo(target).size() == kBodySize)
        return Round{wall, cpu};
    std::printf("%s: a round failed\n", name);
    return std::nullopt;
}

double median(std::vector<Round> rounds, double Round::*field)
{
    std::sort(rounds.begin(), rounds.end(),
              [field](const Round& a, const Round& b) { return a.*field < b.*field; });
    return rounds[rounds.size() / 2].*field;
}

// The port the server chose, from its first line ("Serving HTTP on 127.0.0.1 port N
// ..."), written once it listens; 0 when it says nothing.
quint16 serverPort(QProcess& server)
{
    while (!server.canReadLine()) {
        if (!server.waitForReadyRead(10000))
            return 0;
    }
    const QByteArray line = server.readLine();
    const qsizetype at = line.indexOf(" port ");
    return at < 0 ? 0 : quint16(line.mid(at + 6).split(' ').constFirst().toUInt());
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir served;
    QTemporaryDir dir;
    {
        QByteArray body(kBodySize, '\0');
        for (qint64 i = 0; i < kBodySize; ++i)
            body[i] = char((i * 131 + i / 4096) & 0xff);
        QFile file(served.filePath(QStringLiteral("big.bin")));
        if (!file.open(QIODevice::WriteOnly) || file.write(body) != kBodySize)
            return 1;
    }
    QProcess server;
    server.setWorkingDirectory(served.path());
    server.start(QStringLiteral("python3"),
                 {QStringLiteral("-u"), QStringLiteral("-m"), QStringLiteral("http.server"),
                  QStringLiteral("--bind"), QStringLiteral("127.0.0.1"), QStringLiteral("0")});
    const quint16 port = serverPort(server);
    if (port == 0) {
        std::printf("the local server did not start\n");
        return 1;
    }
    const QString url = QStringLiteral("http://127.0.0.1:%1/big.bin").arg(port);
    const QString target = dir.filePath(QStringLiteral("big.bin"));

    std::printf("%lld bytes from %s, median of %d rounds each\n", kBodySize, qPrintable(url), kRounds);
    // Taken in turns, so that both see the same machine and the same page cache. The
    // first Download loads the HTTP module: the median leaves that round out.
    std::vector<Round> download;
    std::vector<Round> curl;
    for (int round = 0; round < kRounds; ++round) {
        if (const auto r = timeRound("Download", target, RUSAGE_SELF,
                                     [&] { return quarlo::Download(url, target); }))
            download.push_back(*r);
        if (const auto r = timeRound("curl -o", target, RUSAGE_CHILDREN, [&] {
                return QProcess::execute(QStringLiteral("curl"),
                                         {QStringLiteral("-s"), QStringLiteral("--noproxy"),
                                          QStringLiteral("*"), QStringLiteral("-o"), target, url})
                    == 0;
            }))
            curl.push_back(*r);
    }
    server.kill();
    server.waitForFinished();
    if (download.empty() || curl.empty())
        return 1;
    const double dWall = median(download, &Round::wall), cWall = median(curl, &Round::wall);
    const double dCpu = median(download, &Round::cpu), cCpu = median(curl, &Round::cpu);
    std::printf("  %-9s wall %7.3f s (%7.1f MB/s)   CPU %7.3f s\n", "Download", dWall,
                kBodySize / 1e6 / dWall, dCpu);
    std::printf("  %-9s wall %7.3f s (%7.1f MB/s)   CPU %7.3f s\n", "curl -o", cWall,
                kBodySize / 1e6 / cWall, cCpu);
    std::printf("  ratio Download / curl: wall %.2f   CPU %.2f\n", dWall / cWall, dCpu / cCpu);
    return 0;
}
