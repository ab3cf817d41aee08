// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Vexa
// The language chooser of the Options menu.
#include "app/mainwindow.h"

namespace quarlo {

void MainWindow::Langue1_Click() {}

}  // namespace quarlo
