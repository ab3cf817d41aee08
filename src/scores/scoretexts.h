// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Vexa
#pragma once

#include <QString>
#include <QStringList>

namespace quarlo {

// The scores' texts: an optional section of the language file. A key that the
// current file lacks (an older or a contributed file) shows in English.
inline const QString kScoresSection = QStringLiteral("Vexa - Quarlo - Scores");

// The text of `key` in the current language, %1 replaced by `arg`.
QString scoreText(const char* key, const QString& arg = {});

// Every key of the section.
QStringList scoreTextKeys();

}  // namespace quarlo
