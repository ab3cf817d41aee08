// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Vexa
#include "support/fixtures.h"

#include <QAccessible>
#include <QWidget>

namespace quarlo::test {

// Read as a screen reader reads it, whatever kind of box shows it.
QString shownHistory(const QWidget& mainWindow)
{
    auto* box = mainWindow.findChild<QWidget*>(QStringLiteral("Text1"));
    QAccessibleInterface* accessible = box ? QAccessible::queryAccessibleInterface(box) : nullptr;
    QAccessibleTextInterface* text = accessible ? accessible->textInterface() : nullptr;
    return text ? text->text(0, text->characterCount()) : QStringLiteral("<no history box>");
}

}  // namespace quarlo::test
