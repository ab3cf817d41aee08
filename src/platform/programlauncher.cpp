// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Vexa
#include "platform/programlauncher.h"

#include "report/failure.h"

#include <QFileInfo>
#include <QProcess>

namespace quarlo {
namespace {

class DetachedLauncher final : public ProgramLauncher {
public:
    bool startDetached(const QString& program) override
    {
        return QProcess::startDetached(program, {});
    }
};

DetachedLauncher g_detached;
ProgramLauncher* g_launcher = &g_detached;

}  // namespace

ProgramLauncher& programLauncher()
{
    return *g_launcher;
}

ProgramLauncher* installProgramLauncher(ProgramLauncher* launcher)
{
    ProgramLauncher* previous = g_launcher == &g_detached ? nullptr : g_launcher;
    g_launcher = launcher ? launcher : &g_detached;
    return previous;
}

void startProgram(const QString& program)
{
    if (!programLauncher().startDetached(program))
        throw Failure(QFileInfo::exists(program) ? err::kPermissionDenied : err::kFileNotFound);
}

}  // namespace quarlo
