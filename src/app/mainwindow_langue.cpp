// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Vexa
// The language chooser of the Options menu.
#include "app/mainwindow.h"

#include "lang/langueform.h"
#include "failure/procedures.h"
#include "failure/trap.h"

namespace quarlo {

void MainWindow::Langue1_Click()
{
    m_guard.trap(proc::Langue1_Click, [this] {
        // An open chooser comes forward as it is, without being loaded again.
        if (m_langueform && m_langueform->isVisible()) {
            m_langueform->raise();
            m_langueform->activateWindow();
            return;
        }
        m_langueform = new Langueform(settings(), m_context.programFolder, [this] { langues(); }, this);
        // Loading may have waited on an error report while the program was closed.
        if (m_guard.closed()) {
            m_langueform->close();
            return;
        }
        m_langueform->centre(this);
        m_langueform->show();
    });
}

}  // namespace quarlo
