// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Vexa
#include "update/updateavailable.h"

#include "report/procedures.h"
#include "report/trap.h"
#include "update/download.h"
#include "update/versionfiles.h"
#include "util/files.h"

#include <QByteArray>
#include <QFile>

#include <cerrno>
#include <filesystem>
#include <system_error>

#include <fcntl.h>
#include <unistd.h>

namespace quarlo {
namespace {

// The file's bytes. A file that cannot be read throws std::system_error.
QByteArray readBytes(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        throw std::system_error(errno, std::generic_category());
    QByteArray bytes;
    char piece[4096];
    for (;;) {
        const ssize_t count = ::read(fd, piece, sizeof piece);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0) {
            const int error = errno;
            ::close(fd);
            if (count < 0)
                throw std::system_error(error, std::generic_category());
            return bytes;
        }
        bytes.append(piece, count);
    }
}

bool newerPublished(const QString& folder)
{
    if (FileLocked(folder + QStringLiteral("/Update.cfg")))
        return false;
    const UpdateConfig config = parseUpdateConfig(readBytes(folder + QStringLiteral("/Update.cfg")));
    const QString localFile = folder + u'/' + config.localVersionFile;
    const Version local = parseVersion(localVersionText(ReadWholeFile(localFile)));

    const QString tmp = folder + QStringLiteral("/ver.tmp");
    if (!Download(config.versionUrl, tmp) || FileLocked(tmp))
        return false;
    const std::optional<QString> published = remoteVersionText(readBytes(tmp));
    const Version remote = published ? parseVersion(*published) : local;
    if (FileLocked(tmp))
        return false;
    std::filesystem::remove(QFile::encodeName(tmp).toStdString());
    return compareVersions(local, remote) < 0;
}

}  // namespace

bool UpdateAvailable(const QString& programFolder)
{
    return trapOr(proc::UpdateAvailable, false, [&] { return newerPublished(programFolder); });
}

}  // namespace quarlo
