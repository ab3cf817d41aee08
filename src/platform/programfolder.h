// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Vexa
#pragma once

#include <QString>

namespace quarlo {

// The folder that holds the running program (symbolic links resolved), where
// Langues/ and the other files the program ships lie. Tests point it elsewhere.
QString programFolder();
void setProgramFolder(const QString& folder);

// Where the program keeps the files it writes for itself (the downloaded version
// file, the reply to an error report): `programFolder` when the program may write
// there and `besideProgram` allows it, else its own folder in the user's cache
// ($XDG_CACHE_HOME/quarlo, else $HOME/.cache/quarlo), made when missing, as in a
// system-wide install. A package's folder belongs to the package manager, also when
// root could write there: its build passes false. Asked once, at start.
QString filesFolder(const QString& programFolder, bool besideProgram = true);

}  // namespace quarlo
