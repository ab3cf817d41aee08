// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Vexa
#pragma once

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

}  // namespace quarlo
