// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Vexa
#pragma once

#include "platform/modal.h"

#include <memory>

class QMessageBox;
class QWidget;

namespace quarlo {

// Real message boxes and file dialogs.
class QtModal final : public Modal {
public:
    int messageBox(const QString& prompt, int style, const QString& title) override;
    std::optional<QString> openFileName(const FileDialogRequest& request) override;
    std::optional<QString> saveFileName(const FileDialogRequest& request) override;
};

// The box that messageBox shows: the prompt as plain text (CR LF made one break),
// the icon and buttons of `style`, over `parent`.
std::unique_ptr<QMessageBox> messageBoxFor(const QString& prompt, int style, const QString& title,
                                           QWidget* parent = nullptr);

// "Description|pattern|..." as Qt's file dialogs take it: "Description (pattern);;...".
// A description that already ends with its pattern in parentheses is kept as it is.
QString qtFileFilter(const QString& filter);

}  // namespace quarlo
