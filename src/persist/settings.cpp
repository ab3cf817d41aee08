// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Vexa
#include "persist/settings.h"

#include "lang/langtext.h"
#include "platform/profile.h"
#include "persist/conversions.h"
#include "failure/failure.h"
#include "util/fileio.h"
#include "util/files.h"
#include "util/textcodec.h"

#include <QFile>
#include <QFileInfo>

#include <filesystem>
#include <system_error>

namespace quarlo {
namespace {

const QString kFolder = QStringLiteral("Vexa/");
const QString kFileName = QStringLiteral("Quarlo v2.ini");
const QString kCrLf = QStringLiteral("\r\n");

// Far above the eleven short lines the program writes.
constexpr qint64 kMaxSettingsBytes = 1024 * 1024;

void createFolders(const QString& folder)
{
    std::error_code error;
    std::filesystem::create_directories(QFile::encodeName(folder).toStdString(), error);
    // A file standing where a folder should be leaves the path without its folder.
    if (error == std::errc::file_exists)
        error = std::make_error_code(std::errc::not_a_directory);
    if (error)
        throw Failure(fileErrorNumber(error, folder));
}

// Whether the file already holds exactly these bytes; a file that does not read
// does not.
bool alreadyHolds(const QString& path, const QByteArray& bytes)
{
    try {
        return readFile(path, bytes.size() + 1) == bytes;
    } catch (const Failure&) {
        return false;
    }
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
    return encode8Bit(text, settings.eightBit);
}

void LoadSettings(Settings& settings, const QString& configFolder,
                  const std::function<QString()>& firstRunLanguage)
{
    const Settings defaults{kDefaultLanguage, kDefaultLevel, true};
    const QString path = settingsFilePath(configFolder);
    if (!isRegularFile(path) || FileLocked(path)) {
        settings = defaults;
        // Only a player who has never run the game gets the desktop's language; a
        // file held by another process keeps the plain defaults.
        if (firstRunLanguage && !path.isEmpty() && !QFileInfo::exists(path)) {
            const QString language = firstRunLanguage();
            if (!language.isEmpty())
                settings.Language = language;
        }
        return;
    }
    bool eightBit = false;
    const QString text = decode8Bit(readFile(path, kMaxSettingsBytes), &eightBit);
    auto value = [&text](const char* key) {
        return expandLineBreaks(
            platform::findProfileValue(text, kSettingsSection, QString::fromLatin1(key), {}));
    };
    // A value that does not convert ends the load; the ones not read yet keep their
    // defaults, so that the game stays playable and the next save writes settings
    // that load.
    settings = defaults;
    settings.eightBit = eightBit;
    settings.Language = value("Langue");
    settings.UpdateAtStart = strictBoolean(value("UpdateAtStart"));
    settings.Level = strictNumber(value("Niveau"));
}

void SaveSettings(const Settings& settings, const QString& configFolder)
{
    const QByteArray text = settingsText(settings);
    const QString path = settingsFilePath(configFolder);
    if (path.isEmpty())
        throw Failure(err::kPathNotFound);
    // Another process has the file open: it is not ours to replace now.
    if (FileLocked(path))
        throw Failure(err::kPermissionDenied);
    // Most games end with the settings they started with: then there is nothing to
    // replace, nor a disk to wait for.
    if (alreadyHolds(path, text))
        return;
    createFolders(QFileInfo(path).path());
    writeFileAtomically(path, text);
}

}  // namespace quarlo
