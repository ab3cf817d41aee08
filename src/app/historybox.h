// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Vexa
#pragma once

#include <QPlainTextEdit>

namespace quarlo {

// The history box. It keeps the history text exactly as the rules build it (CR LF
// line breaks, lone LFs as ordinary characters) and shows it read-only but
// selectable. Appending inserts only the new piece, so a history of tens of
// thousands of lines stays cheap to extend.
class HistoryBox : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit HistoryBox(QWidget* parent = nullptr);

    const QString& text() const { return m_text; }
    void setText(const QString& text);
    void append(const QString& piece);

Q_SIGNALS:
    // After every change of the text, whoever makes it.
    void changed();

private:
    QString m_text;
};

}  // namespace quarlo
