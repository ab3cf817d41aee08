// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Vexa
// Updates: the check at start-up, the updater item and the update-at-start choice.
#include "app/mainwindow.h"

#include <QAction>

namespace quarlo {

bool MainWindow::updateAtStartStep()
{
    if (!m_settings.UpdateAtStart)
        return true;
    m_updateAtStart->setChecked(true);
    return true;
}

void MainWindow::UpdateAtStart_Click() {}

void MainWindow::Maj_Click() {}

}  // namespace quarlo
