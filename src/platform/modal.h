// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Vexa
#pragma once

#include <QString>

#include <optional>

namespace quarlo {

// Message-box styles and answers, with the numbers the game's rules are written in.
namespace box {
inline constexpr int kOk = 0;
inline constexpr int kYesNo = 4;
inline constexpr int kCritical = 16;
inline constexpr int kExclamation = 48;
inline constexpr int kInformation = 64;
// Of Yes and No, No is the default: Enter answers No.
inline constexpr int kDefaultButton2 = 256;

inline constexpr int kAnswerOk = 1;
inline constexpr int kAnswerYes = 6;
inline constexpr int kAnswerNo = 7;
}  // namespace box

struct FileDialogRequest {
    QString title;
    QString filter;    // "Description|pattern", as the game's dialogs give it
    QString fileName;  // shown at first
    // Added by a save dialog to a name typed without one (no dot), before the dialog
    // asks whether to replace an existing file, so that it asks about the file written.
    QString defaultSuffix = {};
};

// Every modal interaction of the program goes through the one installed Modal, so
// that tests can script the answers instead of blocking on a real box.
class Modal {
public:
    virtual ~Modal() = default;
    // Returns box::kAnswerOk, box::kAnswerYes or box::kAnswerNo.
    virtual int messageBox(const QString& prompt, int style, const QString& title) = 0;
    // The chosen path, or nothing when the user cancels.
    virtual std::optional<QString> openFileName(const FileDialogRequest& request) = 0;
    virtual std::optional<QString> saveFileName(const FileDialogRequest& request) = 0;
};

// The installed Modal. Until one is installed, boxes are written to the log and
// answered OK or No, and dialogs are cancelled.
Modal& modal();
// Installs `m` (not owned) and returns the previous one; nullptr restores the default.
Modal* installModal(Modal* m);

}  // namespace quarlo
