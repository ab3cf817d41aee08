// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Vexa
// Updates: the check at start-up, the updater item and the update-at-start choice.
#include "app/mainwindow.h"

#include "lang/langtext.h"
#include "platform/modal.h"
#include "platform/programfolder.h"
#include "platform/programlauncher.h"
#include "report/procedures.h"
#include "report/trap.h"
#include "update/updateavailable.h"
#include "util/files.h"

#include <QAction>

namespace quarlo {
namespace {

QString updaterPath()
{
    return programFolder() + QStringLiteral("/Update.exe");
}

}  // namespace

// False when the updater was started and the program must end at once. A failure
// to start it escapes into the load, which reports it and skips the rest.
bool MainWindow::updateAtStartStep()
{
#ifndef QUARLO_SELF_UPDATE
    return true;  // built without the updater: no check at start
#endif
    if (!m_settings.UpdateAtStart)
        return true;
    m_updateAtStart->setChecked(true);
    if (!UpdateAvailable(programFolder()))
        return true;
    const QString prompt = LangText(kMainSection, QStringLiteral("UpdateMess1"))
        + QStringLiteral("\r\n\r\n") + LangText(kMainSection, QStringLiteral("UpdateMess2"));
    const int answer = modal().messageBox(prompt, box::kYesNo + box::kInformation,
                                          LangText(kMainSection, QStringLiteral("UpdateTitre")));
    if (answer != box::kAnswerYes)
        return true;
    startProgram(updaterPath());
    return false;
}

void MainWindow::UpdateAtStart_Click()
{
    trap(proc::UpdateAtStart_Click, [this] {
        const bool yes = box("OptUpd", box::kYesNo, "OptionsTitre") == box::kAnswerYes;
        m_settings.UpdateAtStart = yes;
        m_updateAtStart->setChecked(yes);
    });
}

void MainWindow::Maj_Click()
{
    trap(proc::Maj_Click, [this] {
        if (!FileExists(updaterPath()))
            return;
        startProgram(updaterPath());
        close();
    });
}

}  // namespace quarlo
