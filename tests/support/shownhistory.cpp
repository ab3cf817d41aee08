// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Vexa
#include "support/fixtures.h"

#include <QAccessible>
#include <QApplication>
#include <QStyle>
#include <QStyleFactory>
#include <QWidget>

#include <gtest/gtest.h>

namespace quarlo::test {

// Read as a screen reader reads it, whatever kind of box shows it.
QString shownHistory(const QWidget& mainWindow)
{
    // findChild searches all descendants, so the box named "Text1" is found however deep it sits.
    auto* box = mainWindow.findChild<QWidget*>(QStringLiteral("Text1"));
    QAccessibleInterface* accessible = box ? QAccessible::queryAccessibleInterface(box) : nullptr;
    QAccessibleTextInterface* text = accessible ? accessible->textInterface() : nullptr;
    // The accessible text interface gives the whole text whichever widget class shows it; without
    // the box or that interface the marker string comes back instead.
    return text ? text->text(0, text->characterCount()) : QStringLiteral("<no history box>");
}

void forEachTheme(const std::function<void()>& check)
{
    const QString previous = QApplication::style()->name();
    for (const char* theme : {"Fusion", "Adwaita", "Adwaita-Dark"}) {
        SCOPED_TRACE(theme);
        QStyle* style = QStyleFactory::create(QString::fromLatin1(theme));
        if (!style) {
            ADD_FAILURE() << theme << " is not installed (package adwaita-qt6)";
            continue;
        }
        QApplication::setStyle(style);
        // Setting the style's own palette makes a dark theme show its colours rather than those of
        // the previous palette.
        QApplication::setPalette(style->standardPalette());
        check();
    }
    // The style in use before is rebuilt by its name, and its own palette restored.
    QApplication::setStyle(QStyleFactory::create(previous));
    QApplication::setPalette(QApplication::style()->standardPalette());
}

}  // namespace quarlo::test
