// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Vexa
#include "persist/settings.h"

#include "lang/langtext.h"
#include "lang/readini.h"
#include "persist/conversions.h"
#include "failure/failure.h"
#include "util/fileio.h"
#include "util/files.h"

#include <QFile>
#include <QFileInfo>

#include <filesystem>
#include <system_error>

namespace quarlo {
namespace {

const QString kFolder = QStringLiteral("Vexa/");
const QString kFileName = QStringLiteral("Quarlo v2.ini");
const QString kCrLf = QStringLiteral("\r\n");

QString value(const QString& path, const char* key)
{
    return expandLineBreaks(ReadIni(path, kSettingsSection, QString::fromLatin1(key)));
}

void createFolders(const QString& folder)
{
    std::error_code ignored;  // a folder that cannot be made shows when the file opens
    std::filesystem::create_directories(QFile::encodeName(folder).toStdString(), ignored);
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
        QStringLiteral("# Copyright (C) 2026 Vexa. All rights reserved."),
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

void LoadSettings(Settings& settings, const QString& configFolder)
{
    const QString path = settingsFilePath(configFolder);
    if (path.isEmpty() || !FileExists(path) || FileLocked(path)) {
        settings = Settings{kDefaultLanguage, kDefaultLevel, true};
        return;
    }
    settings.Language = value(path, "Langue");
    settings.UpdateAtStart = strictBoolean(value(path, "UpdateAtStart"));
    settings.Level = strictNumber(value(path, "Niveau"));
}

void SaveSettings(const Settings& settings, const QString& configFolder)
{
    const QByteArray text = settingsText(settings);
    const QString path = settingsFilePath(configFolder);
    if (path.isEmpty())
        throw Failure(err::kPathNotFound);
    if (!FileExists(path))
        createFolders(QFileInfo(path).path());

    writeFileAtomically(path, text);
}

}  // namespace quarlo
