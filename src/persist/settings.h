// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Vexa
#pragma once

#include "game/state.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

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

// A settings file that gave none of its values (empty, damaged, over the size limit,
// or without a value of ours), now set aside.
struct SettingsSetAside {
    QString file;     // where it was
    QString setAside; // where it lies now
};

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
// `firstRunLanguage()` when it gives a name, else Francais. A file that holds none of
// the three keys in the settings section, or is larger than any settings file, gives
// nothing: it is renamed beside itself (".damaged", then "-2", ...; never over a
// file), the run gets a first run's settings, and the answer says where it went; one
// that cannot be renamed throws. A file that cannot be read throws its failure.
std::optional<SettingsSetAside> LoadSettings(Settings& settings, const QString& configFolder,
                  const std::function<QString()>& firstRunLanguage = nullptr);

// Writes the settings file into `configFolder`, creating its folder when missing.
// No configuration folder: Failure(Path not found); a file held open by another
// process or a read-only file is left as it is: Failure(Permission denied). Fields
// the load left unread and the run has not changed keep the file's own values (read
// again now; one missing there, or in a file removed meanwhile, gets the default
// language, or the field's value). A run that left every field as the load gave it
// writes nothing, but for a file removed meanwhile. The new content replaces the
// old file only once complete (see writeFileAtomically), so a failure leaves the old
// file as it was. Failures throw.
void SaveSettings(const Settings& settings, const QString& configFolder);

}  // namespace quarlo
