// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Vexa
#include "historybox/historybox.h"

#include "historybox/historyaccessible.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QPainter>
#include <QScrollBar>
#include <QTextLayout>

#include <algorithm>

namespace quarlo {
namespace {

// Room between the frame and the text, as a text editor leaves it.
constexpr int kMargin = 4;
}  // namespace

HistoryBox::HistoryBox(QWidget* parent)
    : QAbstractScrollArea(parent)
{
    // Installs the accessibility factory before this box can be asked for its interface; repeated
    // calls do nothing more.
    installHistoryAccessible();
    setFocusPolicy(Qt::StrongFocus);
    // The box takes no typing, so input methods are turned off.
    setAttribute(Qt::WA_InputMethodEnabled, false);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAutoFillBackground(true);
    viewport()->setCursor(Qt::IBeamCursor);
    // One step is one row, since the scroll value counts rows rather than pixels.
    verticalScrollBar()->setSingleStep(1);
    m_layout.setRowsMoved([this] {
        // The view keeps its top row, which is never below the settled piece's start.
        verticalScrollBar()->setRange(0, std::max(0, m_layout.totalRows() - fullRows()));
    });
}

HistoryBox::~HistoryBox() = default;

void HistoryBox::setText(const QString& text)
{
    // Before the box shows, its width is not the one it will have: one row a line
    // until then.
    model().setText(text, isVisible());
    // The caret and the anchor go back to the start, which drops any selection, and the view goes
    // back to the top.
    m_cursor = m_anchor = 0;
    verticalScrollBar()->setValue(0);
    updateScrollRange();
    viewport()->update();
    // Screen readers are told the old text gave way to the whole new text, with the old text
    // passed as empty.
    if (QAccessible::isActive()) {
        QAccessibleTextUpdateEvent event(this, 0, QString(), shownText());
        QAccessible::updateAccessibility(&event);
    }
    Q_EMIT changed();
}

void HistoryBox::append(const QString& piece)
{
    // The length before the append is where the inserted text starts for screen readers.
    const int from = shownLength();
    model().append(piece);
    updateScrollRange();
    viewport()->update();
    // A piece that adds no shown character sends no insert event.
    if (QAccessible::isActive() && shownLength() > from) {
        QAccessibleTextInsertEvent event(this, from, shownText(from, shownLength()));
        QAccessible::updateAccessibility(&event);
    }
    Q_EMIT changed();
}

QString HistoryBox::shownText(int from, int to) const
{
    return m_layout.shownText(from, to);
}

HistoryLayout& HistoryBox::model() const
{
    // Width and font are pushed in on every use, so the layout always matches the box; the font is
    // compared first so that an equal font is not set again.
    m_layout.setWidth(textWidth());
    if (m_layout.font() != font())
        m_layout.setFont(font());
    return m_layout;
}

int HistoryBox::textWidth() const
{
    // Never below 1; a viewport 6 pixels wide, for example, gives 6 - 8, which becomes 1.
    return std::max(1, viewport()->width() - 2 * kMargin);
}

qreal HistoryBox::caretX() const
{
    // column is the caret's offset inside its piece; an invalid row gives an x of 0.
    const int piece = model().pieceOf(m_cursor);
    const int column = m_cursor - model().pieceStart(piece);
    const QTextLine row = model().layoutOf(piece).lineForTextPosition(column);
    return row.isValid() ? row.cursorToX(column) : 0;
}

// A 100-pixel viewport with a 16-pixel pitch gives (100 - 4) / 16 = 6 rows, and the result is
// never less than 1.
int HistoryBox::fullRows() const
{
    // The margin shows above the first row; below the last, a row may reach the edge.
    return std::max(1, (viewport()->height() - kMargin) / pitch());
}

void HistoryBox::relayOut()
{
    HistoryLayout& rows = model();
    // The piece holding the top row is noted before the relayout, then the view moves to that
    // piece's new first row, so the same line stays at the top.
    const int topPiece = rows.pieceOfRow(verticalScrollBar()->value());
    rows.relayOut(isVisible());
    updateScrollRange();
    verticalScrollBar()->setValue(rows.firstRow(topPiece));
}

void HistoryBox::updateScrollRange()
{
    // The highest value puts the last row at the bottom of the full rows: 50 rows with 6 full rows
    // give a range of 0 to 44.
    QScrollBar* bar = verticalScrollBar();
    bar->setRange(0, std::max(0, model().totalRows() - fullRows()));
    bar->setPageStep(fullRows());
}

void HistoryBox::scrollContentsBy(int, int)
{
    // Painting reads the scroll value itself, so a scroll only needs a repaint.
    viewport()->update();
}

void HistoryBox::fitWidth()
{
    // Only a visible box whose text width changed is laid out again; otherwise the row count
    // stands and only the range follows the height.
    if (isVisible() && textWidth() != m_layout.rowsWidth())
        relayOut();
    else
        updateScrollRange();
    // The box gets its real size when it first shows: a caret at the end stays in view.
    if (m_cursor == shownLength())
        ensureVisible(m_cursor);
}

void HistoryBox::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    fitWidth();
}

void HistoryBox::showEvent(QShowEvent* event)
{
    QAbstractScrollArea::showEvent(event);
    fitWidth();
}

void HistoryBox::changeEvent(QEvent* event)
{
    QAbstractScrollArea::changeEvent(event);
    // A new font changes row heights and wrapping, so everything is laid out again; a style change
    // only refreshes the range.
    if (event->type() == QEvent::FontChange)
        relayOut();
    else if (event->type() == QEvent::StyleChange)
        updateScrollRange();
}

void HistoryBox::paintEvent(QPaintEvent*)
{
    QPainter painter(viewport());
    // The row above the top one stays out of the margin.
    const QRectF shown = viewport()->rect().adjusted(0, kMargin, 0, 0);
    painter.setClipRect(shown);
    const int step = pitch();
    // top counts rows, not pixels.
    const int top = verticalScrollBar()->value();
    const int selStart = selectionStart();
    const int selEnd = selectionEnd();
    QTextCharFormat selected;
    selected.setBackground(palette().brush(QPalette::Highlight));
    selected.setForeground(palette().brush(QPalette::HighlightedText));
    painter.setPen(palette().color(QPalette::Text));
    const HistoryLayout& rows = model();
    const int caretPiece = rows.pieceOf(m_cursor);
    // Drawing starts at the piece holding the top row; that piece's first row may lie above the
    // view, giving a y above the margin that the clip hides.
    int piece = rows.pieceOfRow(top);
    for (qreal y = kMargin + qreal(rows.firstRow(piece) - top) * step;
         piece < rows.pieceCount() && y < shown.bottom(); ++piece) {
        // Each piece is settled before it is drawn.
        rows.settle(piece);
        const QTextLayout& layout = rows.layoutOf(piece);
        const int start = rows.pieceStart(piece);
        const int end = rows.pieceEnd(piece);
        QList<QTextLayout::FormatRange> ranges;
        // The selection overlaps this piece when it reaches any position from the piece's start up
        // to and including its end, the line break's place.
        if (selStart < selEnd && selStart <= end && selEnd > start) {
            const int from = std::max(selStart, start) - start;
            // A selected line break shows as a little room after the line's text.
            const int to = std::min(selEnd, end + 1) - start;
            ranges.append({from, to - from, selected});
        }
        const QPointF origin(kMargin, y);
        // Only the rows on screen are drawn, however long the line.
        layout.draw(&painter, origin, ranges, shown);
        // A selection running past the end of a piece that ends a line covers the line break, so a
        // box one average character wide is filled after the last row's text.
        if (selEnd > end && selStart <= end && rows.endsLine(piece) && layout.lineCount() > 0) {
            const QTextLine last = layout.lineAt(layout.lineCount() - 1);
            painter.fillRect(QRectF(origin.x() + last.x() + last.naturalTextWidth(), y + last.y(),
                                    QFontMetrics(font()).averageCharWidth(), step),
                             palette().brush(QPalette::Highlight));
        }
        // The caret is drawn only while the box has focus and the blink is in its shown phase.
        if (hasFocus() && m_caretShown && piece == caretPiece)
            layout.drawCursor(&painter, origin, m_cursor - start);
        // The next piece starts below all of this piece's rows.
        y += qreal(rows.rowCount(piece)) * step;
    }
}

QRect HistoryBox::characterRect(int position) const
{
    // Positions outside the text are clamped to it first.
    position = std::clamp(position, 0, shownLength());
    const int row = model().rowOf(position);
    const int y = kMargin + (row - verticalScrollBar()->value()) * pitch();
    // A row above the view, or one starting at or below its bottom edge, gives an empty rect.
    if (y < kMargin || y >= viewport()->height())
        return {};
    const int piece = model().pieceOf(position);
    const int column = position - model().pieceStart(piece);
    const QTextLine shownRow = model().layoutOf(piece).lineForTextPosition(column);
    if (!shownRow.isValid())
        return {};
    const qreal x = shownRow.cursorToX(column);
    // The width runs to the next cursor position, or is 1 pixel at the end of a row; min and abs
    // keep it correct when x falls as the column grows.
    const qreal next = column < shownRow.textStart() + shownRow.textLength() ? shownRow.cursorToX(column + 1)
                                                                            : x + 1;
    return QRectF(kMargin + std::min(x, next), y, std::max<qreal>(1, std::abs(next - x)), pitch())
        .toAlignedRect();
}

int HistoryBox::positionAt(QPoint point) const
{
    // Above or below the rows on screen is the row just beyond, as a drag needs.
    const int offset = point.y() - kMargin;
    // This is floor division for negative offsets: with a pitch of 16, offsets of -1 and -16 both
    // give -1, and -17 gives -2.
    const int rows = offset >= 0 ? offset / pitch() : -1 - (-offset - 1) / pitch();
    return model().positionAtRow(verticalScrollBar()->value() + rows, point.x() - kMargin);
}

void HistoryBox::ensureVisible(int position)
{
    const int row = model().rowOf(position);
    QScrollBar* bar = verticalScrollBar();
    // A row above the view becomes the top row, a row below it becomes the bottom full row, and
    // otherwise nothing moves.
    if (row < bar->value())
        bar->setValue(row);
    else if (row >= bar->value() + fullRows())
        bar->setValue(row - fullRows() + 1);
}

QVariant HistoryBox::inputMethodQuery(Qt::InputMethodQuery query) const
{
    // The Menu key opens the menu where this says the caret is.
    if (query == Qt::ImCursorRectangle) {
        const QRect character = characterRect(m_cursor);
        if (!character.isEmpty()) {
            // A rect 1 pixel wide at the caret, in the box's own coordinates.
            return QRect(viewport()->mapToParent(character.topLeft()), QSize(1, character.height()));
        }
    }
    return QAbstractScrollArea::inputMethodQuery(query);
}

void HistoryBox::setCursorPosition(int position, bool keepAnchor)
{
    position = std::clamp(position, 0, shownLength());
    const bool hadSelection = hasSelection();
    m_cursor = position;
    if (!keepAnchor)
        m_anchor = position;
    // Any caret move restarts the blink.
    restartBlink();
    viewport()->update();
    if (QAccessible::isActive()) {
        QAccessibleTextCursorEvent event(this, m_cursor);
        QAccessible::updateAccessibility(&event);
    }
    // Screen readers hear of the selection when one existed before or exists now, and not for a
    // plain caret move.
    if (hadSelection || hasSelection())
        selectionChanged();
}

void HistoryBox::selectionChanged()
{
    if (QAccessible::isActive()) {
        QAccessibleTextSelectionEvent event(this, selectionStart(), selectionEnd());
        event.setCursorPosition(m_cursor);
        QAccessible::updateAccessibility(&event);
    }
}

QString HistoryBox::selectedText() const
{
    return shownText(selectionStart(), selectionEnd());
}

void HistoryBox::selectAll()
{
    // With the anchor at 0 and the caret moved to the end keeping it, everything is selected.
    m_anchor = 0;
    setCursorPosition(shownLength(), true);
    // On systems with a primary selection, the selected text is placed there too.
    toPrimarySelection();
}

void HistoryBox::copy() const
{
    if (hasSelection())
        QApplication::clipboard()->setText(selectedText());
}

void HistoryBox::toPrimarySelection() const
{
    QClipboard* clipboard = QApplication::clipboard();
    // Where the clipboard has no selection mode, nothing is written.
    if (hasSelection() && clipboard->supportsSelection())
        clipboard->setText(selectedText(), QClipboard::Selection);
}

}  // namespace quarlo
