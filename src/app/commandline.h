// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Vexa
#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace quarlo {

// The answer to "--help" or "--version" when the arguments after the program's
// name are exactly one of them; nothing otherwise, and the arguments are then the
// saved game to open (a file named like an option opens as "./--help").
std::optional<QString> informationAsked(const QStringList& arguments);

// Prints the answer to "--help" or "--version" on standard output when it was
// asked for, before any window or display is needed. Gives the exit code then.
std::optional<int> answerInformationOptions(int argc, char* argv[]);

// The arguments after the program's name joined with single spaces, as the saved
// game to open. `readable` says whether every argument is valid UTF-8: a name
// that is not could never be opened again by the text it decodes to.
QString commandLineOf(int argc, char* argv[], bool* readable);

}  // namespace quarlo
