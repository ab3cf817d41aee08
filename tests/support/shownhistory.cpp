// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Vexa
#include "support/fixtures.h"

#include <QPlainTextEdit>

namespace quarlo::test {

QString shownHistory(const QWidget& mainWindow)
{
    const auto* box = mainWindow.findChild<QPlainTextEdit*>(QStringLiteral("Text1"));
    return box ? box->toPlainText() : QStringLiteral("<no history box>");
}

}  // namespace quarlo::test
