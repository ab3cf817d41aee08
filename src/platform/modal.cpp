// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Vexa
#include "platform/modal.h"

#include "platform/installed.h"

#include <QDebug>

namespace quarlo {
namespace {

// Answers without a window: each box goes to the log as a warning, and both file dialogs return
// nothing, as if cancelled.
class LogModal final : public Modal {
public:
    int messageBox(const QString& prompt, int style, const QString& title) override
    {
        qWarning().noquote() << "message box (no window):" << title << "-" << prompt;
        // Only the Yes/No bits decide: kYesNo + kCritical is 20, and 20 & 4 is 4, so No;
        // kExclamation is 48, and 48 & 4 is 0, so OK.
        return (style & box::kYesNo) == box::kYesNo ? box::kAnswerNo : box::kAnswerOk;
    }
    std::optional<QString> openFileName(const FileDialogRequest&) override { return std::nullopt; }
    std::optional<QString> saveFileName(const FileDialogRequest&) override { return std::nullopt; }
};

LogModal g_logModal;
Installed<Modal> g_modal(g_logModal);

}  // namespace

Modal& modal()
{
    return g_modal.get();
}

Modal* installModal(Modal* m)
{
    return g_modal.install(m);
}

}  // namespace quarlo
