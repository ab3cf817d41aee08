// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Vexa
#include "platform/programfolder.h"
#include "util/files.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <unistd.h>

namespace quarlo {
namespace {
// Empty until setProgramFolder is called; setting it to an empty string brings back the
// application's own folder.
QString g_programFolder;
}

QString programFolder()
{
    return g_programFolder.isEmpty() ? QCoreApplication::applicationDirPath() : g_programFolder;
}

void setProgramFolder(const QString& folder)
{
    g_programFolder = folder;
}

QString filesFolder(const QString& programFolder, bool besideProgram)
{
    // access() with W_OK checks whether this process may write in the folder itself; a folder that
    // does not exist fails the check and is passed over.
    if (besideProgram && ::access(QFile::encodeName(programFolder).constData(), W_OK) == 0)
        return programFolder;
    const QString cache = xdgFolderOf(qEnvironmentVariable("XDG_CACHE_HOME"),
                                      qEnvironmentVariable("HOME"), QStringLiteral(".cache"));
    if (cache.isEmpty())
        return programFolder;  // nowhere better: writing there fails quietly
    const QString folder = cache + QStringLiteral("quarlo");
    // mkpath also makes any missing parent folders; its result is not checked, and the folder is
    // returned either way.
    QDir().mkpath(folder);
    return folder;
}

}  // namespace quarlo
