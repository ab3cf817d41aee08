// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Vexa
#pragma once

#include "game/state.h"

#include <QByteArray>
#include <QString>

#include <functional>

namespace quarlo {

inline const QString kSettingsSection = QStringLiteral("Vexa - Quarlo v2.0 - Config");

// The settings file under a configuration folder that ends in a separator:
// "<folder>Vexa/Quarlo v2.ini". An empty folder gives the empty text.
QString settingsFilePath(const QString& configFolder);

// The settings file's whole content for `settings`: eleven lines, each ending in
// CR LF, in the locale's encoding.
QByteArray settingsText(const Settings& settings);

// Reads the settings file of the configuration folder `configFolder` (ending in a
// separator, as SpecialFolder gives it; empty when there is none) into `settings`. When
// there is no file, or another process holds it open, `settings` gets the defaults
// (Francais, level 11, update at start) and nothing is reported. A file that cannot
// be read throws its file failure. A value that does not convert throws
// Failure(Type mismatch); the fields converted before it keep their new values, the
// others their defaults. The file may be UTF-8 or 8-bit Windows text.
//
// On a first run (no settings file at all) the language is `firstRunLanguage()`
// when it gives a name, else Francais.
void LoadSettings(Settings& settings, const QString& configFolder,
                  const std::function<QString()>& firstRunLanguage = nullptr);

// Writes the settings file into `configFolder`, creating its folder when missing.
// No configuration folder: Failure(Path not found); a file held open by another
// process is left as it is: Failure(Permission denied). The new content replaces
// the old file only once complete (see writeFileAtomically), so a failure leaves
// the old file as it was. Failures throw.
void SaveSettings(const Settings& settings, const QString& configFolder);

}  // namespace quarlo
