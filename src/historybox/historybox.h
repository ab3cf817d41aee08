// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Vexa
#pragma once

#include "historybox/historylayout.h"

#include <QAbstractScrollArea>
#include <QBasicTimer>
#include <QElapsedTimer>
#include <QString>

#include <optional>

class QMenu;

namespace quarlo {

// The history box: read-only, selectable with the mouse and the keyboard, copied
// with Ctrl+C, scrolled by rows (a wrapped line is several rows). Its HistoryLayout
// keeps the text as given (shared with the caller's copy) and where each row starts;
// a line is laid out only when it is shown or when a cheap estimate cannot tell
// that it fits one row, and then once per width and font, so a history of tens of
// thousands of lines, or one line of a megabyte, costs little more to show than a
// short one. Screen readers read the whole text through its accessible text
// interface.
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
    const QString& text() const { return m_layout.text(); }

    // The text as shown, "\n" for each line break, made when asked for; positions
    // below count in it.
    QString shownText() const { return shownText(0, shownLength()); }
    QString shownText(int from, int to) const;
    int shownLength() const { return m_layout.length(); }
    int cursorPosition() const { return m_cursor; }
    void setCursorPosition(int position, bool keepAnchor = false);
    bool hasSelection() const { return m_anchor != m_cursor; }
    int selectionStart() const { return std::min(m_anchor, m_cursor); }
    int selectionEnd() const { return std::max(m_anchor, m_cursor); }
    QString selectedText() const;
    void selectAll();
    void copy() const;
    // Scrolls as little as needed for the row of `position` to show whole.
    void ensureVisible(int position);
    // The rectangle of the character at `position` in the viewport, or an empty one
    // when its row is not on screen; the position under `point`, or -1.
    QRect characterRect(int position) const;
    int positionAt(QPoint point) const;
    // Copy and Select All, in Qt's own words for the current language.
    QMenu* createContextMenu();

    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

Q_SIGNALS:
    // After every change of the text, whoever makes it.
    void changed();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    // The layout model at the viewport's width and the box's font.
    HistoryLayout& model() const;
    int textWidth() const;
    int pitch() const { return model().pitch(); }
    qreal caretX() const;
    int fullRows() const;
    // After a change of width or font: everything laid out again, the top line kept.
    void relayOut();
    void fitWidth();
    void updateScrollRange();
    // One step of the caret for a key; -1 when the key is not a move.
    int moved(QKeyEvent* event) const;
    std::optional<int> movedByChar(QKeyEvent* event) const;
    bool pageKey(QKeyEvent* event);
    void selectionChanged();
    void toPrimarySelection() const;
    void restartBlink();
    void dragTo(QPoint point);
    void autoScroll();

    mutable HistoryLayout m_layout;
    int m_cursor = 0;
    int m_anchor = 0;
    bool m_selecting = false;
    bool m_caretShown = true;
    QPoint m_dragPoint;
    QPoint m_tripleClickPoint;
    QElapsedTimer m_sinceDoubleClick;
    QBasicTimer m_blink;
    QBasicTimer m_autoScroll;
};

}  // namespace quarlo
