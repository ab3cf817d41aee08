// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Vexa
#pragma once

#include <QString>

namespace quarlo {

inline const QString kMainSection = QStringLiteral("Vexa - Quarlo - Main");
inline const QString kLangueSection = QStringLiteral("Vexa - Quarlo - Langue");
inline const QString kReglesSection = QStringLiteral("Vexa - Quarlo - Regles");
inline const QString kAboutSection = QStringLiteral("Vexa - Quarlo - About");
// Optional texts for the desktop: the file's locale (for Qt's own texts) and what
// screen readers say about the entry and the history. A file without them works.
inline const QString kDesktopSection = QStringLiteral("Vexa - Quarlo - Desktop");

inline const QString kDefaultLanguage = QStringLiteral("Francais");

// Full path of the current language file; empty until start-up builds it, and then
// every lookup gives the empty text.
extern QString LanguageFile;

// The path of the language file of `language` in the program's folder; empty for a
// name holding a path separator ("../..").
QString languageFilePath(const QString& programFolder, const QString& language);

// The text of `key` in `section` of the current language file, each "%CRLF%" turned
// into a line break (CR LF). The file is read once and reused until it changes on
// disk, so a file edited while the program runs shows its new texts at the next
// lookup.
QString LangText(const QString& section, const QString& key);

// Turns every "%CRLF%" (upper case exactly) into CR LF.
QString expandLineBreaks(QString text);

// Puts `arg1` and `arg2` in place of "%1" and "%2", in one pass: a "%1" inside an
// argument stays as it is.
QString fillArguments(const QString& text, const QString& arg1, const QString& arg2 = {});

}  // namespace quarlo
