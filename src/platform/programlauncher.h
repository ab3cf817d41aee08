// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Vexa
#pragma once

#include <QString>

namespace quarlo {

// Starts outside programs (the updater). Every start goes through the one installed
// ProgramLauncher, so that tests can record the starts instead.
class ProgramLauncher {
public:
    virtual ~ProgramLauncher() = default;
    // Starts `program` without arguments and without waiting for it; false when the
    // system refuses.
    virtual bool startDetached(const QString& program) = 0;
};

// The installed ProgramLauncher. Until one is installed, programs really start, as
// separate processes that outlive this one.
ProgramLauncher& programLauncher();
// Installs `launcher` (not owned) and returns the previous one; nullptr restores the default.
ProgramLauncher* installProgramLauncher(ProgramLauncher* launcher);

// Starts `program` through the installed launcher. A refusal is a Failure: File not
// found when there is no such file, Permission denied when there is one that cannot
// be started.
void startProgram(const QString& program);

}  // namespace quarlo
