// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Vexa
#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

namespace quarlo::updater {

// How a game of a release was run to see whether it works.
struct GameRun {
    enum class End { Exited, Signalled, TimedOut, TooTalkative, Cancelled, NotStarted };
    End end = End::NotStarted;
    int exitCode = -1;
    QByteArray firstLine;  // without its line end; at most kMaxGameOutput bytes
};

// More output than this from a check is no answer of ours: the game is ended.
inline constexpr int kMaxGameOutput = 4096;

// Runs `program` with `argument` in `folder`, in a process group of its own, input
// from /dev/null. Keeps only the first line of its output; ends the whole group when
// it prints more than kMaxGameOutput bytes, passes `seconds`, or `cancelled` says
// so, and in every case once the game has ended, so that no child it started
// outlives the check. Blocking: call it off the window's thread.
GameRun runGame(const QString& folder, const QString& program, const char* argument, int seconds,
                const std::function<bool()>& cancelled);

}  // namespace quarlo::updater
