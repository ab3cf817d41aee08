// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Vexa
// The secondary windows and links of the Options and Help menus.
#include "app/mainwindow.h"

namespace quarlo {

void MainWindow::Langue1_Click() {}

void MainWindow::mnu_don_Click() {}

void MainWindow::Regles_Click() {}

void MainWindow::Apropos_Click() {}

}  // namespace quarlo
