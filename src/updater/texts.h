// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Vexa
#pragma once

#include "updater/failure.h"

#include <QString>
#include <QStringList>

namespace quarlo::updater {

inline const QString kUpdaterSection = QStringLiteral("Vexa - Quarlo - Update");

// The updater's texts in the player's language: the section above of the language
// file chosen in the game's settings. A key that the file lacks (an older or a
// contributed file) shows in English.
class UpdaterTexts {
public:
    // `languageFile` may be empty or missing: everything is English then.
    explicit UpdaterTexts(QString languageFile);

    // The language file the game uses: its settings name the language.
    static QString playersLanguageFile(const QString& programFolder);

    // The text of `key`, %1 and %2 replaced (in one pass) by the two arguments.
    QString text(const char* key, const QString& arg1 = {}, const QString& arg2 = {}) const;

    // Every key of the section.
    static QStringList keys();

    // What the player reads when an update stops.
    QString failure(const UpdateFailure& failure) const;

private:
    QString m_languageFile;
};

}  // namespace quarlo::updater
