// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Vexa
#pragma once

#include <QString>

namespace quarlo {

// The value of `key` in `section` of the INI-style `file`, at most 1023 characters;
// the empty text when the file, section or key is missing. A failure is reported
// under ReadIni's procedure number and gives the empty text.
QString ReadIni(const QString& file, const QString& section, const QString& key);

}  // namespace quarlo
