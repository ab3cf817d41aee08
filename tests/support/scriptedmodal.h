// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Vexa
#pragma once

#include "platform/modal.h"

#include <QList>
#include <QString>

#include <deque>
#include <functional>

namespace quarlo::test {

struct RecordedBox {
    QString prompt;
    int style = 0;
    QString title;
};

// Records every box and dialog, and answers them from scripts instead of a person.
// Installed for its lifetime. Every box must be scripted with `answer`, and every
// file dialog with `chooseFile` or `cancelDialog`, in the order they come: one the
// test did not script fails the test with its title (and a box's prompt: an error
// report nobody expected), and so does a scripted answer that nothing took.
class ScriptedModal final : public Modal {
public:
    ScriptedModal();
    ~ScriptedModal() override;

    // The answer to the next box.
    void answer(int code) { m_answers.push_back(code); }
    void chooseFile(const QString& path) { m_files.push_back(path); }
    void cancelDialog() { m_files.push_back(QString()); }
    // Runs when a box shows, before it is answered (to look at state meanwhile).
    std::function<void(const RecordedBox&)> onBox;

    QList<RecordedBox> boxes;
    QList<FileDialogRequest> openDialogs;
    QList<FileDialogRequest> saveDialogs;

    int messageBox(const QString& prompt, int style, const QString& title) override;
    std::optional<QString> openFileName(const FileDialogRequest& request) override;
    std::optional<QString> saveFileName(const FileDialogRequest& request) override;

private:
    std::optional<QString> nextFile(const FileDialogRequest& request);

    std::deque<int> m_answers;
    std::deque<QString> m_files;
    Modal* m_previous = nullptr;
};

}  // namespace quarlo::test
