// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Vexa
#include "util/fileholders.h"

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

}  // namespace

bool heldByAnotherProcess(const QString& path)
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
