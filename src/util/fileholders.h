// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Vexa
#pragma once

#include <QString>

#include <optional>

namespace quarlo {

// True when a process other than this one has `path` open, whatever it opened it
// for. The kernel answers first, in constant time (heldByLease); only where it
// cannot be asked are the descriptors of every process scanned (heldByScan). A path
// that does not exist, cannot be reached or names a folder answers false. Throws
// std::system_error when /proc cannot be read.
bool heldByAnotherProcess(const QString& path);

// The kernel's answer: a write lease is refused while any other open file (or a
// running program) uses the file. The lease is let go at once. Nothing (nullopt)
// when no lease can be asked for: the file is not ours and we lack the right, the
// file system does not do leases, the file is not an ordinary file, or this process
// holds the file open itself (its own handles would make the kernel refuse).
std::optional<bool> heldByLease(const QString& path);

// The slow answer: some descriptor under /proc/<pid>/fd of another process leads to
// the same device and inode (what fuser does). Processes whose descriptors we may
// not look at (other users') are passed over.
bool heldByScan(const QString& path);

}  // namespace quarlo
