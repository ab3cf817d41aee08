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
#include <optional>
#include <system_error>

#include <sys/stat.h>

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

// Anything at all at `path`, a link that leads nowhere included.
bool anythingAt(const QString& path)
{
    struct stat info {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0;
}

// The value of `key` in the settings section, line breaks expanded; nothing when the
// section or the key is missing.
std::optional<QString> profileValue(const QString& text, const char* key, bool expand = true)
{
    // No value can hold a line break, so this never stands for one that is there.
    const QString absent = QStringLiteral("\n");
    const QString found =
        platform::findProfileValue(text, kSettingsSection, QString::fromLatin1(key), absent);
    if (found == absent)
        return std::nullopt;
    return expand ? expandLineBreaks(found) : found;
}

// The settings to write: fields the load could not read and the run has not changed
// take the file's own value, read again now. Nothing when there is nothing of the
// run's own to store. A file that cannot be read now, while there is, throws.
std::optional<QByteArray> textToSave(const Settings& settings, const QString& path)
{
    // A run that changed nothing leaves the file as it is; one removed meanwhile is
    // written again.
    const Settings::Loaded& loaded = settings.loaded;
    if (loaded.Language == settings.Language && loaded.Level == settings.Level
        && loaded.UpdateAtStart == settings.UpdateAtStart && anythingAt(path))
        return std::nullopt;
    const Settings::Unread& unread = settings.unread;
    const bool keepLanguage = unread.Language && *unread.Language == settings.Language;
    const bool keepLevel = unread.Level && *unread.Level == settings.Level;
    const bool keepUpdate = unread.UpdateAtStart && *unread.UpdateAtStart == settings.UpdateAtStart;
    if (!keepLanguage && !keepLevel && !keepUpdate)
        return settingsText(settings);
    if (keepLanguage && keepLevel && keepUpdate)
        return std::nullopt;
    // Removed meanwhile: nothing left to keep.
    const QString file = anythingAt(path) ? decodeText(readFile(path, kMaxSettingsBytes)) : QString();
    Settings merged = settings;
    QString level, update;
    if (keepLanguage)
        merged.Language = profileValue(file, "Langue", false).value_or(kDefaultLanguage);
    // Kept as the file spells them: they are written back, never converted here.
    if (keepLevel)
        level = profileValue(file, "Niveau", false).value_or(QString());
    if (keepUpdate)
        update = profileValue(file, "UpdateAtStart", false).value_or(QString());
    return settingsText(merged, level, update);
}

// What a first run starts with: the desktop's language when one of ours matches it.
Settings firstRunSettings(const std::function<QString()>& firstRunLanguage)
{
    Settings settings{kDefaultLanguage, kDefaultLevel, true};
    const QString language = firstRunLanguage ? firstRunLanguage() : QString();
    if (!language.isEmpty())
        settings.Language = language;
    return settings;
}

}  // namespace

QString settingsFilePath(const QString& configFolder)
{
    return configFolder.isEmpty() ? QString() : configFolder + kFolder + kFileName;
}

QByteArray settingsText(const Settings& settings, const QString& levelText,
                        const QString& updateText)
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
        QStringLiteral("Niveau=")
            + (levelText.isEmpty() ? shortestNumberText(settings.Level) : levelText),
        QStringLiteral("UpdateAtStart=")
            + (!updateText.isEmpty() ? updateText
               : settings.UpdateAtStart ? QStringLiteral("True")
                                        : QStringLiteral("False")),
    };
    QString text;
    for (const QString& line : lines)
        text += line + kCrLf;
    return encode8Bit(text, settings.eightBit);
}

std::optional<SettingsSetAside> LoadSettings(Settings& settings, const QString& configFolder,
                                             const std::function<QString()>& firstRunLanguage)
{
    const QString path = settingsFilePath(configFolder);
    const bool regular = isRegularFile(path);
    if (!regular || FileLocked(path)) {
        // Only a player who has never run the game gets the desktop's language: not
        // one whose file is held by another process or is no regular file.
        const bool firstRun = !path.isEmpty() && !anythingAt(path);
        settings = firstRunSettings(firstRun ? firstRunLanguage : nullptr);
        // A held file is the player's all the same: its values were not read.
        if (regular)
            settings.unread = {settings.Language, settings.Level, settings.UpdateAtStart};
        return std::nullopt;
    }
    // Until a value is read, the file keeps its own (see SaveSettings). Meanwhile the
    // level is one that takes guesses, and the update check stays off, as the menu
    // shows.
    settings = Settings{};
    settings.Level = kDefaultLevel;
    settings.unread = {settings.Language, settings.Level, settings.UpdateAtStart};
    // One far larger than any settings file counts as holding nothing of ours.
    const QString text = QFileInfo(path).size() > kMaxSettingsBytes
        ? QString()
        : decodeText(readFile(path, kMaxSettingsBytes), &settings.eightBit);
    const std::optional<QString> language = profileValue(text, "Langue");
    const std::optional<QString> update = profileValue(text, "UpdateAtStart");
    const std::optional<QString> level = profileValue(text, "Niveau");
    // Nothing of ours in it: a file another tool emptied or damaged, or someone
    // else's. Kept for the player to look at, out of the way of every start.
    if (!language && !update && !level) {
        const QString aside = renameAside(path, QStringLiteral(".damaged"));
        settings = firstRunSettings(firstRunLanguage);
        return SettingsSetAside{path, aside};
    }
    if (language) {
        settings.Language = *language;
        settings.unread.Language.reset();
    }
    // A value that does not convert ends the load; the one that failed counts as
    // read, and is mended at the next save (it is written as it stands in memory, so
    // that the next start loads).
    if (update)
        settings.unread.UpdateAtStart.reset();
    settings.UpdateAtStart = strictBoolean(update.value_or(QString()));
    if (level)
        settings.unread.Level.reset();
    settings.Level = strictNumber(level.value_or(QString()));
    settings.loaded = {settings.Language, settings.Level, settings.UpdateAtStart};
    return std::nullopt;
}

void SaveSettings(const Settings& settings, const QString& configFolder)
{
    const QString path = settingsFilePath(configFolder);
    if (path.isEmpty())
        throw Failure(err::kPathNotFound);
    // Another process has the file open: it is not ours to replace now.
    if (FileLocked(path))
        throw Failure(err::kPermissionDenied);
    const std::optional<QByteArray> text = textToSave(settings, path);
    // Most games end with the settings they started with: then there is nothing to
    // replace, nor a disk to wait for.
    if (!text || alreadyHolds(path, *text))
        return;
    createFolders(QFileInfo(path).path());
    writeFileAtomically(path, *text);
}

}  // namespace quarlo
