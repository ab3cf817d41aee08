// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Vexa
#pragma once

#include <QAbstractScrollArea>
#include <QBasicTimer>
#include <QElapsedTimer>
#include <QHash>
#include <QString>

#include <array>
#include <memory>
#include <optional>
#include <vector>

class QFontMetricsF;
class QMenu;
class QTextLayout;

namespace quarlo {

// The history box: read-only, selectable with the mouse and the keyboard, copied
// with Ctrl+C, scrolled by rows (a wrapped line is several rows). It keeps the text
// as given (shared with the caller's copy) and an index of where each line starts;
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
    int lineCount() const { return int(m_starts.size()); }
    int lineOf(int position) const;
    int lineEnd(int line) const;
    // Pieces: a line, or a part of a long one, laid out as a whole.
    int pieceCount() const { return int(m_pieceStarts.size()); }
    int pieceOf(int position) const;
    int pieceEnd(int piece) const;
    bool endsLine(int piece) const;
    QStringView pieceText(int piece) const;
    void indexPieces(int fromLine, int fromPiece);
    // The piece laid out over the viewport's width, its rows one pitch apart from 0;
    // kept for the width and font it was made for.
    const QTextLayout& layoutOf(int piece) const;
    int textWidth() const;
    int pitch() const;
    // Rows: every piece has at least one, estimated until it is laid out (settled);
    // the first row of each piece, and the total.
    int estimatedRows(QStringView text, const QFontMetricsF& metrics, bool& exact) const;
    void countRows(int fromPiece);
    void settle(int piece) const;
    int totalRows() const { return m_rowStarts.back(); }
    int pieceOfRow(int row) const;
    int rowOf(int position) const;
    int positionAtRow(int row, qreal x) const;
    qreal caretX() const;
    int fullRows() const;
    // After a change of width or font: everything laid out again, the top line kept.
    void relayOut();
    void fitWidth();
    void updateScrollRange();
    // Indexes the lines of the text from its raw position `from` on.
    void indexLines(qsizetype from);
    // One step of the caret for a key; -1 when the key is not a move.
    int moved(QKeyEvent* event) const;
    std::optional<int> movedByChar(QKeyEvent* event) const;
    bool pageKey(QKeyEvent* event);
    void selectionChanged();
    void toPrimarySelection() const;
    void restartBlink();
    void dragTo(QPoint point);
    void autoScroll();

    // The text as given; where each line starts, as shown and in the text; the
    // length as shown; where each piece starts, as shown; the first row of each
    // piece and whether it is known or estimated.
    QString m_text;
    std::vector<int> m_starts{0};
    std::vector<int> m_rawStarts{0};
    std::vector<int> m_pieceStarts{0};
    mutable std::vector<int> m_rowStarts{0, 1};
    mutable std::vector<bool> m_exact{false};
    int m_rowsWidth = -1;  // the width the rows were counted for; -1 before showing
    int m_length = 0;
    int m_cursor = 0;
    int m_anchor = 0;
    bool m_selecting = false;
    bool m_caretShown = true;
    QPoint m_dragPoint;
    QPoint m_tripleClickPoint;
    QElapsedTimer m_sinceDoubleClick;
    QBasicTimer m_blink;
    QBasicTimer m_autoScroll;

    // Laid-out lines, the least recently used dropped first; advances of single
    // characters for the estimate, both for the current font.
    struct Laid {
        int piece;
        std::unique_ptr<QTextLayout> layout;
        quint64 used;
    };
    mutable std::vector<Laid> m_laid;
    mutable quint64 m_uses = 0;
    mutable std::array<float, 128> m_asciiAdvance{};
    mutable QHash<char16_t, float> m_advance;
};

}  // namespace quarlo
