// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Vexa
#pragma once

#include <QString>

namespace quarlo {

// The locale that the current language file says it is written for (key "Locale" of
// the desktop section, such as "fr" or "pt_BR"); empty when it does not say.
QString languageLocale();

// Puts Qt's own texts (standard buttons, file dialogs) into the current language
// file's locale, replacing those of the language before. A file that names no
// locale, or a locale Qt has no translation for, leaves Qt's English. Installed from
// `folder`, by default the system's Qt translations.
void applyQtTranslations(const QString& folder = {});

}  // namespace quarlo
