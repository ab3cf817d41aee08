// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Vexa
#include "util/fileholders.h"
#include "util/descriptor.h"

#include <QFile>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <memory>
#include <system_error>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quarlo {
namespace {

struct DirCloser {
    void operator()(DIR* dir) const { ::closedir(dir); }
};
using Dir = std::unique_ptr<DIR, DirCloser>;

bool isProcessId(const char* name, pid_t& pid)
{
    const char* end = name + std::strlen(name);
    const auto result = std::from_chars(name, end, pid);
    return result.ec == std::errc() && result.ptr == end;
}

bool sameFile(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// One process's descriptors. A process that ends meanwhile, or one we may not look
// into, holds nothing as far as we can tell.
bool holds(int procFd, pid_t pid, const struct stat& target)
{
    char fdPath[32];
    std::snprintf(fdPath, sizeof fdPath, "%d/fd", int(pid));
    const int fdDir = ::openat(procFd, fdPath, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fdDir < 0)
        return false;
    Dir fds(::fdopendir(fdDir));
    if (!fds) {
        ::close(fdDir);
        return false;
    }
    while (const dirent* entry = ::readdir(fds.get())) {
        struct stat st;
        // stat follows the descriptor's link to the open file itself, even one
        // that has been renamed or deleted meanwhile.
        if (entry->d_name[0] != '.' && ::fstatat(fdDir, entry->d_name, &st, 0) == 0
            && sameFile(st, target))
            return true;
    }
    return false;
}

// Whether this process has the file open through one of its own descriptors.
bool heldBySelf(const struct stat& target, int except)
{
    const int fdDir = ::open("/proc/self/fd", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fdDir < 0)
        return true;  // cannot tell: let the scan answer
    Dir fds(::fdopendir(fdDir));
    if (!fds) {
        ::close(fdDir);
        return true;
    }
    const int listing = ::dirfd(fds.get());
    while (const dirent* entry = ::readdir(fds.get())) {
        pid_t fd = -1;  // a descriptor number reads like a process number
        struct stat st;
        if (isProcessId(entry->d_name, fd) && fd != except
            && fd != listing && ::fstat(fd, &st) == 0 && sameFile(st, target))
            return true;
    }
    return false;
}

}  // namespace

std::optional<bool> heldByLease(const QString& path)
{
    // Non-blocking, so that opening a pipe or a device cannot hang; read-only, so
    // that our own open does not count as a writer.
    const Descriptor file(::open(QFile::encodeName(path).constData(),
                                 O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    const int fd = file.get();
    if (fd < 0)
        return std::nullopt;  // missing or out of reach: the scan tells which at no cost
    struct stat target;
    if (::fstat(fd, &target) != 0)
        return std::nullopt;
    if (S_ISDIR(target.st_mode))
        return false;
    if (!S_ISREG(target.st_mode))
        return std::nullopt;
    if (::fcntl(fd, F_SETLEASE, F_WRLCK) == 0) {
        // Let go at once: an opener elsewhere would wait for us otherwise.
        ::fcntl(fd, F_SETLEASE, F_UNLCK);
        return false;
    }
    if (errno != EAGAIN && errno != EBUSY)
        return std::nullopt;  // EACCES, EINVAL, ENOLCK: not ours to lease, or no leases here
    // Refused. Our own other handles on the file are refused alike, so only a
    // refusal with none of ours open speaks of another process.
    if (heldBySelf(target, fd))
        return std::nullopt;
    return true;
}

bool heldByAnotherProcess(const QString& path)
{
    if (const std::optional<bool> answer = heldByLease(path))
        return *answer;
    return heldByScan(path);
}

bool heldByScan(const QString& path)
{
    struct stat target;
    if (::stat(QFile::encodeName(path).constData(), &target) != 0 || S_ISDIR(target.st_mode))
        return false;

    Dir proc(::opendir("/proc"));
    if (!proc)
        throw std::system_error(errno, std::generic_category(), "/proc");
    const int procFd = ::dirfd(proc.get());
    const pid_t self = ::getpid();
    pid_t pid = 0;
    errno = 0;
    while (const dirent* entry = ::readdir(proc.get())) {
        if (isProcessId(entry->d_name, pid) && pid != self && holds(procFd, pid, target))
            return true;
        errno = 0;
    }
    if (errno != 0)
        throw std::system_error(errno, std::generic_category(), "/proc");
    return false;
}

}  // namespace quarlo
