// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Vexa
// The updater's unpacking of a release archive: any bytes, taken as the archive,
// either unpack inside the new folder or end in the updater's own failure; nothing
// may ever land beside it.
#include "updater/archive.h"
#include "updater/failure.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QTemporaryDir dir;
    const QString archive = dir.filePath(QStringLiteral("a.tar"));
    QFile file(archive);
    if (!file.open(QIODevice::WriteOnly))
        return 0;
    file.write(reinterpret_cast<const char*>(data), qint64(size));
    file.close();

    quarlo::updater::UnpackLimits limits;
    limits.maxTotalBytes = 4 * 1024 * 1024;
    limits.maxFileBytes = 1024 * 1024;
    limits.maxEntries = 200;
    try {
        quarlo::updater::unpackArchive(archive, dir.filePath(QStringLiteral("new")), limits);
    } catch (const quarlo::updater::UpdateFailure&) {
    }
    const QStringList beside = QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot
                                                          | QDir::Hidden | QDir::System);
    if (beside != QStringList{QStringLiteral("a.tar"), QStringLiteral("new")}
        && beside != QStringList{QStringLiteral("a.tar")})
        __builtin_trap();
    return 0;
}
