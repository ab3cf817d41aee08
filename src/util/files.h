// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Vexa
#pragma once

#include <QString>

namespace quarlo {

// The shell folder number of the user's configuration folder.
inline constexpr int kConfigFolder = 26;

// The full path of a special folder, ending in exactly one separator. Only
// kConfigFolder is known: $XDG_CONFIG_HOME, else $HOME/.config, else the home
// folder of the password database + ".config". Other numbers give the empty text,
// silently. When no home can be found, the failure is reported under
// SpecialFolder's number (once a run) and the answer is empty.
QString SpecialFolder(int folder);

// The folder an XDG base-directory variable names (its value `xdgValue`), else
// `fallback` (".config", ".cache") in `home`, ending in one separator; relative paths
// do not count (XDG rules), and with neither absolute the answer is empty.
QString xdgFolderOf(const QString& xdgValue, const QString& home, const QString& fallback);

// The configuration folder from the values of $XDG_CONFIG_HOME and of the home
// folder, as SpecialFolder finds it.
QString configFolderOf(const QString& configHome, const QString& home);

// True when `path` names an existing regular file (links followed). Unlike
// FileExists, no rule on names: for paths the system gives, not the player.
bool isRegularFile(const QString& path);

// True when `path` names an existing ordinary file: never a folder (with or without
// a final separator), never a hidden file (name starting with "."), never a device,
// pipe or socket, and never a path holding the wildcards "*" or "?". Any failure
// answers false; nothing is reported.
bool FileExists(const QString& path);

// True when another process holds the file open, whatever for. A missing file, or
// one that cannot be reached, answers false. A failure of the test itself is
// reported under FileLocked's number and answers false. Opens nothing itself.
bool FileLocked(const QString& path);

// The whole file as text, read in pieces of 1024 bytes and decoded through the
// locale's encoding. A failure (the file cannot be opened or read) is reported
// under ReadWholeFile's number, and the answer is the text read before it.
QString ReadWholeFile(const QString& path);

}  // namespace quarlo
