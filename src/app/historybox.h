// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Vexa
#pragma once

#include <QAbstractScrollArea>
#include <QString>

#include <vector>

class QTextLayout;

namespace quarlo {

// The history box: read-only, selectable with the mouse and the keyboard, copied
// with Ctrl+C, scrolled by whole lines. It keeps the text as given (shared with the
// caller's copy) and an index of where each line starts; only the lines on
// screen are ever laid out, so a history of tens of thousands of lines costs no more
// to show than a short one. Screen readers read the whole text through its
// accessible text interface.
class HistoryBox : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit HistoryBox(QWidget* parent = nullptr);
    ~HistoryBox() override;

    // The history as the rules build it: CR LF line breaks; a lone CR or LF breaks
    // the line too.
    // The text is shared with the one given, not copied, until it is appended to.
    void setText(const QString& text);
    void append(const QString& piece);
    const QString& text() const { return m_text; }

    // The text as shown, "\n" for each line break, made when asked for; positions
    // below count in it.
    QString shownText() const { return shownText(0, m_length); }
    QString shownText(int from, int to) const;
    int shownLength() const { return m_length; }
    int cursorPosition() const { return m_cursor; }
    void setCursorPosition(int position, bool keepAnchor = false);
    bool hasSelection() const { return m_anchor != m_cursor; }
    int selectionStart() const { return std::min(m_anchor, m_cursor); }
    int selectionEnd() const { return std::max(m_anchor, m_cursor); }
    QString selectedText() const;
    void selectAll();
    void copy() const;
    // Scrolls as little as needed for the line of `position` to show whole.
    void ensureVisible(int position);
    // The rectangle of the character at `position` in the viewport, or an empty one
    // when its line is not on screen; the position under `point`, or -1.
    QRect characterRect(int position) const;
    int positionAt(QPoint point) const;

Q_SIGNALS:
    // After every change of the text, whoever makes it.
    void changed();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    int lineCount() const { return int(m_starts.size()); }
    int lineOf(int position) const;
    int lineEnd(int line) const;
    // The line laid out over the viewport's width, its top at 0.
    void layOut(int line, QTextLayout& layout) const;
    int lineHeight(int line) const;
    int textWidth() const;
    // The first line from which the last lines fill the viewport.
    // The first line from which the lines down to `last` fit in the viewport.
    int firstLineFitting(int last) const;
    int lastTop() const;
    void updateScrollRange();
    // Indexes the lines of the text from its raw position `from` on.
    void indexLines(qsizetype from);
    QString lineText(int line) const;
    // One step of the caret for a key; -1 when the key is not a move.
    int moved(QKeyEvent* event) const;
    void selectionChanged();

    // The text as given; where each line starts, as shown and in the text; the
    // length as shown. Nothing else grows with the text.
    QString m_text;
    std::vector<int> m_starts{0};
    std::vector<int> m_rawStarts{0};
    int m_length = 0;
    int m_cursor = 0;
    int m_anchor = 0;
    bool m_selecting = false;
};

}  // namespace quarlo
