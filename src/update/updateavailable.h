// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Vexa
#pragma once

#include <QString>

namespace quarlo {

// True when the version published on the web is newer than this one. The files
// involved lie in `programFolder`: Update.cfg (the address of the published version
// file and the name of the local one, see parseUpdateConfig), the local version
// file, and ver.tmp, where the published file is downloaded and which is deleted
// once both versions are read.
//
// Answers false, reporting nothing, when Update.cfg or ver.tmp is held by another
// process (ver.tmp then stays) or the download fails. Any other failure (Update.cfg
// missing or short, a version that does not read) is reported under
// UpdateAvailable's number and answers false; a missing local version file is
// reported by ReadWholeFile first. A published file without any line counts as the
// same version.
bool UpdateAvailable(const QString& programFolder);

}  // namespace quarlo
