// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Vexa
#pragma once

#include "platform/handlerguard.h"

#include <QWidget>

class QPlainTextEdit;
class QPushButton;

namespace quarlo {

// The rules window `Regles1`: modeless, unloaded (deleted) when closed.
//
// | control  | role                                                    |
// |----------|---------------------------------------------------------|
// | Text1    | the rules text; editable, edits go with the window      |
// | Command1 | "Ok" in every language: closes the window               |
class Regles1 : public QWidget {
    Q_OBJECT
public:
    explicit Regles1(QWidget* parent = nullptr);

    // Takes the title and the rules text from the current language file; they stay
    // as they are while the window is open. A failure is reported under its number
    // and leaves the texts set before it.
    void Regles1_Load();
    void Command1_Click();

protected:
    // Deleted on closing, but only once its handlers have returned (see HandlerGuard).
    void closeEvent(QCloseEvent* event) override;

private:
    QPlainTextEdit* m_text1 = nullptr;
    QPushButton* m_command1 = nullptr;
    HandlerGuard m_guard{*this};
};

}  // namespace quarlo
