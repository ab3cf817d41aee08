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

#include <filesystem>
#include <system_error>


namespace quarlo {
namespace {

// An environment variable that holds an absolute path; the XDG rules say to ignore
// a relative one.
QString absoluteVariable(const char* name)
{
    const QString value = QFile::decodeName(qgetenv(name));
    return value.startsWith(u'/') ? value : QString();
}

QString withOneSeparator(QString folder)
{
    while (folder.endsWith(u'/'))
        folder.chop(1);
    return folder + u'/';
}

}  // namespace

QString SpecialFolder(int folder)
{
    if (folder != kConfigFolder)
        return {};
    return trapOr(proc::SpecialFolder, QString(), [] {
        QString path = absoluteVariable("XDG_CONFIG_HOME");
        if (path.isEmpty()) {
            const QString home = absoluteVariable("HOME");
            if (home.isEmpty())
                throw Failure(err::kPathNotFound);
            path = withOneSeparator(home) + QStringLiteral(".config");
        }
        return withOneSeparator(path);
    });
}

bool FileExists(const QString& path)
{
    try {
        if (path.isEmpty() || path.contains(u'*') || path.contains(u'?') || path.endsWith(u'/'))
            return false;
        if (path.section(u'/', -1).startsWith(u'.'))
            return false;
        std::error_code error;
        const std::filesystem::path native(QFile::encodeName(path).toStdString());
        return std::filesystem::is_regular_file(native, error);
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
    return QString::fromLocal8Bit(bytes);
}

}  // namespace quarlo
