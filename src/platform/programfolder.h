// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Vexa
#pragma once

#include <QString>

namespace quarlo {

// The folder that holds the running program (symbolic links resolved), where
// Langues/ and the other files the program ships lie. Tests point it elsewhere.
QString programFolder();
void setProgramFolder(const QString& folder);

}  // namespace quarlo
