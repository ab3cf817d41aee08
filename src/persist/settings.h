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
// CR LF, in the locale's encoding. A level or update text that is not empty is
// written as it stands instead of the field's value.
QByteArray settingsText(const Settings& settings, const QString& levelText = {},
                        const QString& updateText = {});

// Reads the settings file of the configuration folder `configFolder` (ending in a
// separator, as SpecialFolder gives it; empty when there is none) into `settings`. When
// there is no file, or another process holds it open, or it is no regular file,
// `settings` gets the defaults (Francais, level 11, update at start) and nothing is
// reported; a held file's fields count as unread. Otherwise `settings` starts as the empty language, level 11 and no update
// check, each field marked unread until its key is found. A file that cannot be read
// throws its file failure. A value that does not convert throws Failure(Type
// mismatch) (an overflowing level: Overflow); the fields read before it keep their
// values. The file may be UTF-8, 8-bit Windows text or UTF-16 with a byte-order mark.
//
// On a first run (nothing at all at the settings path) the language is
// `firstRunLanguage()` when it gives a name, else Francais.
void LoadSettings(Settings& settings, const QString& configFolder,
                  const std::function<QString()>& firstRunLanguage = nullptr);

// Writes the settings file into `configFolder`, creating its folder when missing.
// No configuration folder: Failure(Path not found); a file held open by another
// process or a read-only file is left as it is: Failure(Permission denied). Fields
// the load left unread and the run has not changed keep the file's own values (read
// again now; one missing there gets the default language, or the field's value); with
// nothing else to store, the file is left as it was. The new content replaces the
// old file only once complete (see writeFileAtomically), so a failure leaves the old
// file as it was. Failures throw.
void SaveSettings(const Settings& settings, const QString& configFolder);

}  // namespace quarlo
