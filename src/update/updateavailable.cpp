// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Vexa
#include "update/updateavailable.h"

#include "failure/procedures.h"
#include "failure/trap.h"
#include "update/download.h"
#include "update/versionfiles.h"
#include "util/fileio.h"
#include "util/files.h"

#include <QByteArray>
#include <QFile>

#include <filesystem>
#include <system_error>


namespace quarlo {
namespace {

// Builds the options of the version-file request: the one limit kUpdateCheckLimit for connecting,
// for silence and for the whole transfer, and a cap of kMaxVersionFileBytes on the reply.
DownloadOptions checkOptions(const std::function<void()>& whileWaiting)
{
    DownloadOptions options;
    options.whileWaiting = whileWaiting;
    options.connectTimeout = kUpdateCheckLimit;
    options.idleTimeout = kUpdateCheckLimit;
    options.totalTimeout = kUpdateCheckLimit;
    options.maxBytes = kMaxVersionFileBytes;
    return options;
}

bool newerPublished(const QString& folder, const QString& filesFolder,
                    const std::function<void()>& whileWaiting)
{
    // A locked Update.cfg ends the check quietly before anything is read or downloaded.
    if (FileLocked(folder + QStringLiteral("/Update.cfg")))
        return false;
    const UpdateConfig config = parseUpdateConfig(readFile(folder + QStringLiteral("/Update.cfg")));
    const QString localFile = folder + u'/' + config.localVersionFile;
    const Version local = parseVersion(localVersionText(ReadWholeFile(localFile)));

    const QString tmp = filesFolder + QStringLiteral("/ver.tmp");
    DownloadOutcome outcome;
    DownloadOptions options = checkOptions(whileWaiting);
    options.outcome = &outcome;
    // Download fills outcome, so a failed request can be told apart by its kind: only a Disk
    // failure is thrown, as a filesystem_error carrying outcome.systemError, for trapOr to report.
    if (!Download(config.versionUrl, tmp, options)) {
        // The line or the server failing is no news for the player; this machine's
        // disk failing is.
        if (outcome.kind == DownloadOutcome::Kind::Disk)
            throw std::filesystem::filesystem_error(
                "cannot write", QFile::encodeName(tmp).toStdString(),
                std::error_code(outcome.systemError, std::generic_category()));
        return false;
    }
    // A locked ver.tmp returns before the file is read or removed, so it stays behind.
    if (FileLocked(tmp))
        return false;
    // An error page is no version file, whatever its last line says.
    if (outcome.errorPage()) {
        std::filesystem::remove(QFile::encodeName(tmp).toStdString());
        return false;
    }
    const std::optional<QString> published = remoteVersionTextOf(tmp);
    // A published file with no counting line yields the local version, so the comparison below
    // gives 0 and the answer false.
    const Version remote = published ? parseVersion(*published) : local;
    // Checked again after reading, since another process may have taken the file meanwhile; it is
    // then left in place.
    if (FileLocked(tmp))
        return false;
    std::filesystem::remove(QFile::encodeName(tmp).toStdString());
    // True only when local sorts strictly below remote, e.g. local 2.0.9 against remote 2.0.10.
    return compareVersions(local, remote) < 0;
}

}  // namespace

bool UpdateAvailable(const QString& programFolder, const QString& filesFolder,
                     const std::function<void()>& whileWaiting)
{
    // trapOr runs the check and answers false for any failure it catches, reporting it under
    // proc::UpdateAvailable.
    return trapOr(proc::UpdateAvailable, false,
                  [&] { return newerPublished(programFolder, filesFolder, whileWaiting); });
}

}  // namespace quarlo
