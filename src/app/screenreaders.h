// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Vexa
#pragma once

#include <QString>

class QWidget;

namespace quarlo {

// Gives the guess entry and the history names and descriptions of their own, in the
// current language: the entry is named after the prompt above it, the history after
// the language file's desktop texts.
void nameForScreenReaders(QWidget* entry, const QString& prompt, QWidget* history);

}  // namespace quarlo
