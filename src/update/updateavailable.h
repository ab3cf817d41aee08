// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Vexa
#pragma once

#include <QString>

#include <chrono>
#include <functional>

namespace quarlo {

// The check runs while the player waits for the window: whatever the server does, it
// gives up after this long, as after a failed download.
inline constexpr std::chrono::milliseconds kUpdateCheckLimit{3000};
// A version file is a few short lines; a longer reply is no version file.
inline constexpr qint64 kMaxVersionFileBytes = 1024 * 1024;

// True when the version published on the web is newer than this one. Update.cfg (the
// address of the published version file and the name of the local one, see
// parseUpdateConfig) and the local version file lie in `programFolder`; the published
// file is downloaded to ver.tmp in `filesFolder` (the program's folder when it can be
// written), which is deleted once both versions are read. The download gives up after
// kUpdateCheckLimit and refuses more than kMaxVersionFileBytes. `whileWaiting`, when
// given, runs once the request is under way (see DownloadOptions), not when the check
// stops before it.
//
// Answers false, reporting nothing, when Update.cfg or ver.tmp is held by another
// process (ver.tmp then stays) or the download fails. Any other failure (Update.cfg
// missing or short, a version that does not read) is reported under
// UpdateAvailable's number and answers false; a missing local version file is
// reported by ReadWholeFile first. A published file without any line counts as the
// same version.
bool UpdateAvailable(const QString& programFolder, const QString& filesFolder,
                     const std::function<void()>& whileWaiting = {});

}  // namespace quarlo
