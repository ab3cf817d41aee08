// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Vexa
#pragma once

#include <QLocale>
#include <QString>
#include <QStringList>

namespace quarlo {

// The languages offered by the Langues folder of `programFolder`: every regular
// file (not a folder) whose name ends in "lng", exactly in that case, without its
// last four characters, in the order the folder listing gives them. A name of four
// characters or fewer ("lng", ".lng") leaves no language name and is skipped.
// An entry that cannot be looked at (a link loop) and a name that is not valid UTF-8
// are skipped. An empty folder gives an empty list; a missing one is a
// Failure(Path not found).
QStringList languageNames(const QString& programFolder);

// The language of `programFolder` written for the desktop's `locale`: the file whose
// "Locale" key names the same language and country, else the same language, in the
// order of the locale's user-interface languages. The empty text when none fits, the
// folder is missing or no file says its locale.
QString desktopLanguage(const QString& programFolder, const QLocale& locale = QLocale());

// The language whose file gives the texts for a player whose settings name `language`:
// that one when its file is there, else the desktop's, else the default language. A
// settings file without a language, or with one no longer shipped, still plays.
QString textLanguage(const QString& programFolder, const QString& language,
                     const QLocale& locale = QLocale());

}  // namespace quarlo
