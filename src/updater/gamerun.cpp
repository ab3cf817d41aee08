// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Vexa
#include "updater/gamerun.h"

#include <QFile>

#include <chrono>
#include <optional>
#include <csignal>
#include <cerrno>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace quarlo::updater {
namespace {

using Clock = std::chrono::steady_clock;

// Started, with its output's reading end; -1 when it could not be.
pid_t spawn(const QByteArray& folder, const QByteArray& program, const char* argument, int* output)
{
    int pipeEnds[2];
    if (::pipe2(pipeEnds, O_CLOEXEC) != 0)
        return -1;
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    ::posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], 1);
    ::posix_spawn_file_actions_addchdir_np(&actions, folder.constData());
    ::posix_spawnattr_init(&attributes);
    ::posix_spawnattr_setpgroup(&attributes, 0);
    // The updater's own handlers and blocked signals are no business of the game.
    sigset_t none;
    sigset_t all;
    ::sigemptyset(&none);
    ::sigfillset(&all);
    ::posix_spawnattr_setsigmask(&attributes, &none);
    ::posix_spawnattr_setsigdefault(&attributes, &all);
    ::posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK
                                                 | POSIX_SPAWN_SETSIGDEF);
    char* const argv[] = {const_cast<char*>(program.constData()), const_cast<char*>(argument),
                          nullptr};
    pid_t pid = -1;
    if (::posix_spawn(&pid, program.constData(), &actions, &attributes, argv, environ) != 0)
        pid = -1;
    ::posix_spawn_file_actions_destroy(&actions);
    ::posix_spawnattr_destroy(&attributes);
    ::close(pipeEnds[1]);
    if (pid < 0)
        ::close(pipeEnds[0]);
    else
        *output = pipeEnds[0];
    return pid;
}

// Whether the game has ended; it stays a zombie, so its group's number is not
// given to another process before the group is ended.
bool ended(pid_t pid)
{
    siginfo_t info{};
    return ::waitid(P_PID, pid, &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == pid;
}

}  // namespace

GameRun runGame(const QString& folder, const QString& program, const char* argument, int seconds,
                const std::function<bool()>& cancelled)
{
    GameRun run;
    int output = -1;
    const pid_t pid = spawn(QFile::encodeName(folder), QFile::encodeName(program), argument, &output);
    if (pid < 0)
        return run;
    const auto deadline = Clock::now() + std::chrono::seconds(seconds);
    qsizetype total = 0;
    bool lineDone = false;
    bool open = true;
    std::optional<GameRun::End> stopped;
    while (!stopped) {
        if (Clock::now() >= deadline)
            stopped = GameRun::End::TimedOut;
        else if (cancelled && cancelled())
            stopped = GameRun::End::Cancelled;
        else if (!open && ended(pid))
            break;
        if (stopped)
            break;
        if (!open) {
            ::usleep(20 * 1000);  // output closed, the game still running
            continue;
        }
        pollfd wanted{output, POLLIN, 0};
        if (::poll(&wanted, 1, 100) <= 0) {
            // Ended, though a child of it may hold the output open.
            if (ended(pid))
                break;
            continue;
        }
        char chunk[4096];
        const ssize_t got = ::read(output, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0) {
            open = false;
            continue;
        }
        total += got;
        for (ssize_t i = 0; i < got && !lineDone; ++i) {
            if (chunk[i] == '\n')
                lineDone = true;
            else if (run.firstLine.size() < kMaxGameOutput)
                run.firstLine.append(chunk[i]);
        }
        if (total > kMaxGameOutput)
            stopped = GameRun::End::TooTalkative;
    }
    ::close(output);
    // Always: a child that the game left behind ends with it.
    ::kill(-pid, SIGKILL);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (stopped) {
        run.end = *stopped;
    } else if (WIFEXITED(status)) {
        run.end = GameRun::End::Exited;
        run.exitCode = WEXITSTATUS(status);
    } else {
        run.end = GameRun::End::Signalled;
    }
    if (run.firstLine.endsWith('\r'))
        run.firstLine.chop(1);
    return run;
}

}  // namespace quarlo::updater
