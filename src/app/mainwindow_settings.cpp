// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Vexa
// The settings file at start-up.
#include "app/mainwindow.h"

#include "lang/langtext.h"
#include "lang/languages.h"
#include "persist/settings.h"
#include "platform/modal.h"

#include <QDir>

namespace quarlo {

std::optional<SettingsSetAside> MainWindow::loadSettingsStep()
{
    // A value that does not convert ends the whole load: main_Load reports it, and
    // the window opens with its design captions.
    return LoadSettings(settings(), m_context.configFolder(),
                        [this] { return desktopLanguage(m_context.programFolder); });
}

void MainWindow::tellSettingsSetAside(const SettingsSetAside& setAside)
{
    // A language file of the player's may lack this newer text.
    QString prompt = LangText(kMainSection, QStringLiteral("ConfigAbime"));
    if (prompt.isEmpty())
        prompt = QStringLiteral("Quarlo could not read its settings in %1. That file has been "
                                "kept as %2, and Quarlo starts with new settings.");
    modal().messageBox(fillArguments(prompt, QDir::toNativeSeparators(setAside.file),
                                     QDir::toNativeSeparators(setAside.setAside)),
                       box::kExclamation, LangText(kMainSection, QStringLiteral("OptionsTitre")));
}

}  // namespace quarlo
