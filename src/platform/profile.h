// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Vexa
#pragma once

#include <QString>

namespace quarlo::platform {

inline constexpr int kProfileValueMax = 1023;

// Reads one key of one section of an INI-style file, the way the game's profile
// files have always been read:
// - section and key names compare regardless of case; blanks around names and
//   values are trimmed; a value wrapped in matching quotes loses them;
// - the first matching section is the one searched, and its first matching key wins;
// - lines end at CR or LF; lines starting with ';' are comments;
// - the value is cut to its first 1023 characters.
// A missing or unreadable file, section or key gives `defaultValue`. The file may
// be UTF-8, 8-bit Windows-1252 or UTF-16 with a byte-order mark. It is read once and
// its text reused until the file changes on disk.
QString readProfileString(const QString& section, const QString& key,
                          const QString& defaultValue, const QString& file);

// The same search in a profile text already read.
QString findProfileValue(const QString& text, const QString& section, const QString& key,
                         const QString& defaultValue);

}  // namespace quarlo::platform
