// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Vexa
#pragma once

#include <QString>

namespace quarlo {

// True when a process other than this one has `path` open, whatever it opened it
// for: some descriptor under /proc/<pid>/fd leads to the same device and inode (what
// fuser does). Processes whose descriptors we may not look at (other users') are
// passed over. A path that does not exist, cannot be reached or names a folder
// answers false. Throws std::system_error when /proc cannot be read.
bool heldByAnotherProcess(const QString& path);

}  // namespace quarlo
