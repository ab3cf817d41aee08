// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Vexa
#include "app/historybox.h"

#include <QTextCursor>

namespace quarlo {
namespace {

// The editor knows one kind of line break; CR LF and a lone CR both become one.
QString shown(QString text)
{
    return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
}

}  // namespace

HistoryBox::HistoryBox(QWidget* parent)
    : QPlainTextEdit(parent)
{
    setReadOnly(true);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    setUndoRedoEnabled(false);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
}

void HistoryBox::setText(const QString& text)
{
    m_text = text;
    setPlainText(shown(text));
    Q_EMIT changed();
}

void HistoryBox::append(const QString& piece)
{
    // A CR already shown as a line break may be followed by its LF in this piece.
    const bool splitCrLf = m_text.endsWith(u'\r') && piece.startsWith(u'\n');
    m_text += piece;
    QTextCursor cursor(document());
    cursor.movePosition(QTextCursor::End);
    // The editor tells screen readers of the inserted line itself (text-changed).
    cursor.insertText(shown(splitCrLf ? piece.mid(1) : piece));
    Q_EMIT changed();
}

}  // namespace quarlo
