// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Vexa
#include "support/scriptedmodal.h"

#include <gtest/gtest.h>

namespace quarlo::test {

ScriptedModal::ScriptedModal()
    : m_previous(installModal(this))
{
}

ScriptedModal::~ScriptedModal()
{
    installModal(m_previous);
    // Answers still queued at the end mean the test expected more boxes or dialogs than came, and
    // each kind fails the test.
    if (!m_answers.empty())
        ADD_FAILURE() << m_answers.size() << " scripted box answer(s) that no box took";
    if (!m_files.empty())
        ADD_FAILURE() << m_files.size() << " scripted file choice(s) that no dialog took";
}

int ScriptedModal::messageBox(const QString& prompt, int style, const QString& title)
{
    boxes.append({prompt, style, title});
    // onBox sees the box already in boxes, before an answer is taken from the queue.
    if (onBox)
        onBox(boxes.back());
    if (!m_answers.empty()) {
        const int code = m_answers.front();
        m_answers.pop_front();
        return code;
    }
    ADD_FAILURE() << "a box the test did not script: title \"" << title.toStdString()
                  << "\", prompt \"" << prompt.toStdString() << "\"";
    // An unscripted box still gets an answer so the code under test can go on: No when the style
    // has every bit of kYesNo, Ok otherwise.
    return (style & box::kYesNo) == box::kYesNo ? box::kAnswerNo : box::kAnswerOk;
}

std::optional<QString> ScriptedModal::nextFile(const FileDialogRequest& request)
{
    if (m_files.empty()) {
        ADD_FAILURE() << "a file dialog the test did not script: \"" << request.title.toStdString()
                      << "\"";
        return std::nullopt;
    }
    const QString path = m_files.front();
    m_files.pop_front();
    // An empty entry is what cancelDialog queues, so it reads as a cancelled dialog.
    return path.isEmpty() ? std::nullopt : std::optional<QString>(path);
}

std::optional<QString> ScriptedModal::openFileName(const FileDialogRequest& request)
{
    openDialogs.append(request);
    // Open and save dialogs take from one queue, so chooseFile and cancelDialog calls must follow
    // the order of both kinds together.
    return nextFile(request);
}

std::optional<QString> ScriptedModal::saveFileName(const FileDialogRequest& request)
{
    saveDialogs.append(request);
    return nextFile(request);
}

}  // namespace quarlo::test
