// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Vexa
#include "persist/settings.h"

#include "lang/langtext.h"
#include "lang/readini.h"
#include "persist/conversions.h"
#include "report/failure.h"
#include "util/files.h"

#include <QFile>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include <filesystem>
#include <system_error>

namespace quarlo {
namespace {

const QString kFolder = QStringLiteral("Vexa/");
const QString kFileName = QStringLiteral("Quarlo v2.ini");
const QString kCrLf = QStringLiteral("\r\n");

QString currentPath()
{
    return settingsFilePath(SpecialFolder(kConfigFolder));
}

QString value(const QString& path, const char* key)
{
    return expandLineBreaks(ReadIni(path, kSettingsSection, QString::fromLatin1(key)));
}

void createFolders(const QString& folder)
{
    std::error_code ignored;  // a folder that cannot be made shows when the file opens
    std::filesystem::create_directories(QFile::encodeName(folder).toStdString(), ignored);
}

// Why the new file could not be started: its folder is missing, or it may not be
// written there.
[[noreturn]] void throwOpenFailure(const QString& path)
{
    throw Failure(QFileInfo(path).absoluteDir().exists() ? err::kPathFileAccess
                                                         : err::kPathNotFound);
}

}  // namespace

QString settingsFilePath(const QString& configFolder)
{
    return configFolder.isEmpty() ? QString() : configFolder + kFolder + kFileName;
}

QByteArray settingsText(const Settings& settings)
{
    const QString lines[] = {
        QStringLiteral("# Quarlo v2. Configuration"),
        QStringLiteral("# Copyright (C) 2026 Vexa. License: GPL-3.0-or-later."),
        QStringLiteral("# https://vexa.example/"),
        QStringLiteral("#"),
        QStringLiteral("# please do not edit."),
        QString(),
        u'[' + kSettingsSection + u']',
        QString(),
        QStringLiteral("Langue=") + settings.Language,
        QStringLiteral("Niveau=") + shortestNumberText(settings.Level),
        QStringLiteral("UpdateAtStart=")
            + (settings.UpdateAtStart ? QStringLiteral("True") : QStringLiteral("False")),
    };
    QString text;
    for (const QString& line : lines)
        text += line + kCrLf;
    return text.toLocal8Bit();
}

void LoadSettings(Settings& settings, const std::function<QString()>& firstRunLanguage)
{
    const QString path = currentPath();
    if (path.isEmpty() || !FileExists(path) || FileLocked(path)) {
        settings = Settings{kDefaultLanguage, kDefaultLevel, true};
        // Only a player who has never run the game gets the desktop's language; a
        // file held by another process keeps the plain defaults.
        if (firstRunLanguage && !path.isEmpty() && !QFileInfo::exists(path)) {
            const QString language = firstRunLanguage();
            if (!language.isEmpty())
                settings.Language = language;
        }
        return;
    }
    settings.Language = value(path, "Langue");
    settings.UpdateAtStart = strictBoolean(value(path, "UpdateAtStart"));
    settings.Level = strictNumber(value(path, "Niveau"));
}

void SaveSettings(const Settings& settings)
{
    const QByteArray text = settingsText(settings);
    const QString path = currentPath();
    if (path.isEmpty())
        throw Failure(err::kPathNotFound);
    if (!FileExists(path))
        createFolders(QFileInfo(path).path());

    QSaveFile file(path);
    // Unbuffered: a write that fails must fail here. A buffered write that fails
    // only while commit() flushes still replaces the old file (Qt 6.4).
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        throwOpenFailure(path);
    if (file.write(text) != text.size() || !file.commit())
        throw Failure(err::kDeviceIo);
}

}  // namespace quarlo
