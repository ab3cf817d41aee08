// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Vexa
#pragma once

#include <QString>

#include <functional>

namespace quarlo::updater {

// What an archive may hold. A release of the game is a few megabytes in a few
// dozen files; these leave ample room and still stop an archive that would fill
// the disk.
struct UnpackLimits {
    qint64 maxTotalBytes = 1024LL * 1024 * 1024;  // all files together, unpacked
    qint64 maxFileBytes = 512LL * 1024 * 1024;    // one file
    int maxEntries = 20000;
};

struct UnpackCallbacks {
    // Asked now and then: true stops with UpdateFailure(Cancelled).
    std::function<bool()> cancelled;
};

// Unpacks the tar archive (compressed or not) at `archive` into `destination`, a
// folder that must not exist yet and is created. Only folders, ordinary files and
// links are taken, and only when they stay inside `destination`:
// - an absolute name, a ".." part or a name through a symbolic link: Unsafe;
// - a symbolic link that, once everything is unpacked, does not lead to something
//   inside `destination`, or a hard link to a name outside it: Unsafe;
// - devices, pipes and the like: Unsafe; the same name twice: Unsafe;
// - past a limit: TooBig; an unreadable archive: Damaged; a write that fails: Disk.
// Files keep their owner's permission bits, without set-id bits and without write
// for others. On a failure, what was unpacked stays for the caller to remove.
void unpackArchive(const QString& archive, const QString& destination,
                   const UnpackLimits& limits = {}, const UnpackCallbacks& callbacks = {});

}  // namespace quarlo::updater
