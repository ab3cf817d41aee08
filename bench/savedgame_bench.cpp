// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Vexa
// Opening a saved game with a 32767-line history through the real main window
// (offscreen), against reading the same file with cat.
// savedgame_bench FOLDER only writes that game as FOLDER/long.vqr, the same game with
// an empty history as FOLDER/empty.vqr and one whose history is a single line of a
// megabyte as FOLDER/longline.vqr, for the start-up benchmark.
#include "app/mainwindow.h"
#include "persist/savedgame.h"

#include <QApplication>
#include <QProcess>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

double medianMs(int rounds, const std::function<void()>& work)
{
    std::vector<double> times;
    for (int i = 0; i < rounds; ++i) {
        const auto start = std::chrono::steady_clock::now();
        work();
        times.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : dir.path();
    const QString path = folder + QStringLiteral("/long.vqr");

    // A game that has used every one of its 32767 tries.
    QString history = QStringLiteral("Bienvenue dans Quarlo !");
    for (int i = 1; i <= 32767; ++i)
        history += QStringLiteral("\r\n%1 est trop petit.").arg(i);
    quarlo::writeSavedGame(path, quarlo::SavedGame{99999, 100001, 32767, history});
    if (argc > 1) {
        quarlo::writeSavedGame(folder + QStringLiteral("/empty.vqr"),
                               quarlo::SavedGame{99999, 100001, 32767, QString()});
        // Words, so that the line wraps as prose does, 2^20 characters in all.
        const QString line = QStringLiteral("12345 est trop petit. ").repeated((1 << 20) / 22 + 1).left(1 << 20);
        quarlo::writeSavedGame(folder + QStringLiteral("/longline.vqr"),
                               quarlo::SavedGame{99999, 100001, 32767, line});
        return 0;
    }

    quarlo::MainWindow window;
    constexpr int kRounds = 9;
    // The first opening in a process is the one a player waits for at start.
    const double firstMs = medianMs(1, [&] { window.OpenGame(path); });
    const double openMs = medianMs(kRounds, [&] { window.OpenGame(path); });
    const double readMs = medianMs(kRounds, [&] { quarlo::readSavedGame(path); });
    const double catMs = medianMs(kRounds, [&] {
        QProcess cat;
        cat.setStandardOutputFile(QProcess::nullDevice());
        cat.start(QStringLiteral("cat"), {path});
        cat.waitForFinished();
    });
    if (window.game().Tries != 32767)
        std::printf("warning: the game did not open\n");
    std::printf("opening a saved game with a 32767-line history (%lld bytes), median of %d\n",
                static_cast<long long>(QFileInfo(path).size()), kRounds);
    std::printf("  OpenGame: %8.2f ms   cat: %8.2f ms   ratio %.1f   (the first in the process: %.2f ms)\n",
                openMs, catMs, openMs / catMs, firstMs);
    std::printf("  of which reading and checking the file: %.2f ms (ratio to cat %.1f);"
                " the rest is the main window and its history box\n",
                readMs, readMs / catMs);
    return 0;
}
