// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Vexa
#include "util/files.h"

#include "util/fileholders.h"
#include "util/fileio.h"
#include "failure/failure.h"
#include "failure/procedures.h"
#include "failure/trap.h"

#include <QByteArray>
#include <QFile>


#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <system_error>


namespace quarlo {
namespace {

// $HOME, or where the password database says the user's home is, as other
// programs find it when the variable is missing.
QString homeFolder()
{
    // HOME counts only when it is an absolute path. An empty or relative value falls through to
    // the password database entry of the real user id.
    const QString home = QFile::decodeName(qgetenv("HOME"));
    if (home.startsWith(u'/'))
        return home;
    // getpwuid can give null, or an entry without a home folder. Either way the answer is the
    // empty text.
    if (const passwd* entry = ::getpwuid(::getuid()); entry && entry->pw_dir)
        return QFile::decodeName(entry->pw_dir);
    return {};
}

QString withOneSeparator(QString folder)
{
    // Any number of trailing separators becomes exactly one, so "/home/a//" gives "/home/a/".
    while (folder.endsWith(u'/'))
        folder.chop(1);
    return folder + u'/';
}

}  // namespace

QString xdgFolderOf(const QString& xdgValue, const QString& home, const QString& fallback)
{
    // A relative XDG value is ignored rather than resolved. For example, home "/home/a" with
    // fallback ".config" gives "/home/a/.config/".
    if (xdgValue.startsWith(u'/'))
        return withOneSeparator(xdgValue);
    if (home.startsWith(u'/'))
        return withOneSeparator(withOneSeparator(home) + fallback);
    return {};
}

QString configFolderOf(const QString& configHome, const QString& home)
{
    return xdgFolderOf(configHome, home, QStringLiteral(".config"));
}

QString SpecialFolder(int folder)
{
    // Other folder numbers answer empty before anything is reported, so only a missing config
    // folder can raise the report.
    if (folder != kConfigFolder)
        return {};
    // Without any home at all there is nothing the player can do at once: one report
    // a run is enough.
    static bool reported = false;
    const QString found = configFolderOf(QFile::decodeName(qgetenv("XDG_CONFIG_HOME")), homeFolder());
    if (!found.isEmpty() || reported)
        return found;
    // Once set, a failing lookup returns the empty text without reporting again for the rest of
    // the run.
    reported = true;
    // The lambda only throws, so the answer is the empty QString passed to trapOr as its fallback.
    return trapOr(proc::SpecialFolder, QString(), []() -> QString { throw Failure(err::kPathNotFound); });
}

bool isRegularFile(const QString& path)
{
    struct stat info {};
    // The empty test keeps stat from being called with an empty path. S_ISREG rejects folders,
    // devices, pipes and sockets.
    return !path.isEmpty() && ::stat(QFile::encodeName(path).constData(), &info) == 0
        && S_ISREG(info.st_mode);
}

bool FileExists(const QString& path)
{
    try {
        if (path.isEmpty() || path.contains(u'*') || path.contains(u'?') || path.endsWith(u'/'))
            return false;
        // The last part after the final "/" decides: "/a/.b" is hidden, while "/.a/b" is not.
        if (path.section(u'/', -1).startsWith(u'.'))
            return false;
        return isRegularFile(path);
    } catch (...) {
        return false;
    }
}

bool FileLocked(const QString& path)
{
    return trapOr(proc::FileLocked, false,
                  [&] { return heldByAnotherProcess(path); });
}

QString ReadWholeFile(const QString& path)
{
    QByteArray bytes;
    trap(proc::ReadWholeFile, [&] { readFileInto(path, bytes); });
    // Whatever bytes were read before a failure are still decoded and returned.
    return QString::fromLocal8Bit(bytes);
}

}  // namespace quarlo
