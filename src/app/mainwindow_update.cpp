// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Vexa
// Updates: the check at start-up, the updater item and the update-at-start choice.
#include "app/mainwindow.h"

#include "lang/langtext.h"
#include "platform/modal.h"
#include "platform/programlauncher.h"
#include "failure/procedures.h"
#include "failure/trap.h"
#include "update/updateavailable.h"
#include "util/files.h"

#include <QAction>

namespace quarlo {
QString MainWindow::updaterPath() const
{
    return m_context.programFolder + QStringLiteral("/Update.exe");
}

void MainWindow::buildNativeWindow()
{
    ensurePolished();
    adjustSize();
    winId();  // the native window, not shown
}

// False when the updater was started and the program must end at once. A failure
// to start it escapes into the load, which reports it and skips the rest.
bool MainWindow::updateAtStartStep()
{
#ifdef QUARLO_SELF_UPDATE
    if (!settings().UpdateAtStart)
        return true;
    m_updateAtStart->setChecked(true);
    // The window gets built while the request waits for its server; it shows only
    // after the check and its offer, as ever.
    const bool newer = UpdateAvailable(m_context.programFolder, m_context.filesFolder,
                                       [this] { buildNativeWindow(); });
    if (!newer)
        return true;
    const QString prompt = LangText(kMainSection, QStringLiteral("UpdateMess1"))
        + QStringLiteral("\r\n\r\n") + LangText(kMainSection, QStringLiteral("UpdateMess2"));
    const int answer = modal().messageBox(prompt, box::kYesNo + box::kInformation,
                                          LangText(kMainSection, QStringLiteral("UpdateTitre")));
    if (answer != box::kAnswerYes)
        return true;
    startProgram(updaterPath());
    return false;
#else
    return true;  // built without the updater: no check at start
#endif
}

void MainWindow::UpdateAtStart_Click()
{
    m_guard.trap(proc::UpdateAtStart_Click, [this] {
        const bool yes = box("OptUpd", box::kYesNo, "OptionsTitre") == box::kAnswerYes;
        settings().UpdateAtStart = yes;
        m_updateAtStart->setChecked(yes);
    });
}

void MainWindow::Maj_Click()
{
    m_guard.trap(proc::Maj_Click, [this] {
        if (!FileExists(updaterPath()))
            return;
        startProgram(updaterPath());
        close();
    });
}

}  // namespace quarlo
