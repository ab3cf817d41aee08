// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Vexa
#include "platform/programlauncher.h"

#include "platform/installed.h"
#include "failure/failure.h"

#include <QFileInfo>
#include <QProcess>

namespace quarlo {
namespace {

class DetachedLauncher final : public ProgramLauncher {
public:
    // QProcess::startDetached returns false only when the process cannot be started; the started
    // program's exit status is never seen here.
    bool startDetached(const QString& program) override
    {
        return QProcess::startDetached(program, {});
    }
};

DetachedLauncher g_detached;
Installed<ProgramLauncher> g_launcher(g_detached);

}  // namespace

ProgramLauncher& programLauncher()
{
    return g_launcher.get();
}

ProgramLauncher* installProgramLauncher(ProgramLauncher* launcher)
{
    return g_launcher.install(launcher);
}

void startProgram(const QString& program)
{
    // The launcher only answers yes or no, so the error is chosen afterwards: a path that exists
    // but cannot be started gives kPermissionDenied, and a missing one gives kFileNotFound.
    if (!programLauncher().startDetached(program))
        throw Failure(QFileInfo::exists(program) ? err::kPermissionDenied : err::kFileNotFound);
}

}  // namespace quarlo
