// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Vexa
#include "platform/programfolder.h"

#include <QCoreApplication>

namespace quarlo {
namespace {
QString g_programFolder;
}

QString programFolder()
{
    return g_programFolder.isEmpty() ? QCoreApplication::applicationDirPath() : g_programFolder;
}

void setProgramFolder(const QString& folder)
{
    g_programFolder = folder;
}

}  // namespace quarlo
