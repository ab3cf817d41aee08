// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Vexa
#include "app/screenreaders.h"

#include "lang/langtext.h"

#include <QWidget>

namespace quarlo {

void nameForScreenReaders(QWidget* entry, const QString& prompt, QWidget* history)
{
    auto text = [](const char* key) { return LangText(kDesktopSection, QString::fromLatin1(key)); };
    entry->setAccessibleName(prompt);
    entry->setAccessibleDescription(text("EntryHelp"));
    history->setAccessibleName(text("History"));
    history->setAccessibleDescription(text("HistoryHelp"));
}

}  // namespace quarlo
