// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Vexa
// The Help menu's windows and links: rules, about, donation.
#include "app/mainwindow.h"

namespace quarlo {

void MainWindow::mnu_don_Click() {}

void MainWindow::Regles_Click() {}

void MainWindow::Apropos_Click() {}

}  // namespace quarlo
