// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Vexa
// Saved games: File > Save, File > Open, and opening a game by its path.
#include "app/mainwindow.h"

namespace quarlo {

void MainWindow::Sauvegarder_Click() {}

void MainWindow::Ouvrir_Click() {}

void MainWindow::OpenGame(const QString&) {}

}  // namespace quarlo
