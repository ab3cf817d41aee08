// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Vexa
#include "app/historybox.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <QTextBoundaryFinder>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <memory>

namespace quarlo {
namespace {

// Room between the frame and the text, as a text editor leaves it.
constexpr int kMargin = 4;

// What a screen reader sees: an editable-text role that is read-only and multi-line,
// with the whole text, the caret and the selection.
class HistoryAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit HistoryAccessible(HistoryBox* box)
        : QAccessibleWidget(box, QAccessible::EditableText)
    {
    }

    HistoryBox* box() const { return static_cast<HistoryBox*>(widget()); }

    // Hands out the text interface, so a screen reader can ask for text, caret and selection.
    // Every other interface comes from the widget base.
    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.readOnly = true;
        s.multiLine = true;
        s.selectableText = true;
        return s;
    }

    QString text(QAccessible::Text t) const override
    {
        // The value is the whole shown text, with each line break as one "\n", so its offsets
        // match those of the text interface.
        if (t == QAccessible::Value)
            return box()->shownText();
        return QAccessibleWidget::text(t);
    }

    // The text interface.
    void selection(int index, int* start, int* end) const override
    {
        *start = *end = 0;
        // There is at most one selection, index 0. Any other index, or no selection, reports the
        // empty range 0..0.
        if (index == 0 && box()->hasSelection()) {
            *start = box()->selectionStart();
            *end = box()->selectionEnd();
        }
    }
    int selectionCount() const override { return box()->hasSelection() ? 1 : 0; }
    void addSelection(int start, int end) override { setSelection(0, start, end); }
    void removeSelection(int index) override
    {
        // Moving the caret onto itself without keeping the anchor collapses the selection and
        // leaves the caret where it was.
        if (index == 0)
            box()->setCursorPosition(box()->cursorPosition());
    }
    void setSelection(int index, int start, int end) override
    {
        if (index != 0)
            return;
        // The anchor is set by a plain move first, then the caret goes to end keeping it; a start
        // past end gives a backward selection.
        box()->setCursorPosition(start);
        box()->setCursorPosition(end, true);
    }
    int cursorPosition() const override { return box()->cursorPosition(); }
    void setCursorPosition(int position) override { box()->setCursorPosition(position); }
    QString text(int start, int end) const override
    {
        // A negative end means up to the end of the text.
        return box()->shownText(start, end < 0 ? characterCount() : end);
    }
    int characterCount() const override { return box()->shownLength(); }
    QRect characterRect(int offset) const override
    {
        const QRect inViewport = box()->characterRect(offset);
        // Empty when the character's line is not on screen; otherwise the viewport rectangle moves
        // to screen coordinates, keeping its size.
        if (inViewport.isEmpty())
            return {};
        return QRect(box()->viewport()->mapToGlobal(inViewport.topLeft()), inViewport.size());
    }
    int offsetAtPoint(const QPoint& point) const override
    {
        return box()->positionAt(box()->viewport()->mapFromGlobal(point));
    }
    void scrollToSubstring(int start, int end) override
    {
        // End is brought into view first, then start, so when the range cannot fit, its start is
        // the part left showing.
        box()->ensureVisible(end);
        box()->ensureVisible(start);
    }
    QString attributes(int offset, int* startOffset, int* endOffset) const override
    {
        // One run of plain text, no attributes.
        *startOffset = 0;
        *endOffset = characterCount();
        Q_UNUSED(offset);
        return {};
    }
};

QAccessibleInterface* accessibleFactory(const QString& className, QObject* object)
{
    // Answers only for a widget whose class name is HistoryBox's; nullptr leaves every other
    // object to the other factories and the default.
    if (className == QLatin1String("quarlo::HistoryBox") && object && object->isWidgetType())
        return new HistoryAccessible(static_cast<HistoryBox*>(object));
    return nullptr;
}

}  // namespace

HistoryBox::HistoryBox(QWidget* parent)
    : QAbstractScrollArea(parent)
{
    // The static is set up once per process, so the factory is installed by the first box built
    // and never again, however many boxes follow.
    static const bool installed = [] {
        QAccessible::installFactory(accessibleFactory);
        return true;
    }();
    Q_UNUSED(installed);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_InputMethodEnabled, false);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAutoFillBackground(true);
    viewport()->setCursor(Qt::IBeamCursor);
    // The scroll bar counts lines, not pixels: its value is the index of the top line shown, so
    // one step is one line.
    verticalScrollBar()->setSingleStep(1);
}

HistoryBox::~HistoryBox() = default;

void HistoryBox::setText(const QString& text)
{
    m_text = text;
    // Both line indexes shrink to one line starting at 0, and the whole text is indexed from raw
    // position 0; caret, selection and scroll all go back to the start.
    m_starts.assign(1, 0);
    m_rawStarts.assign(1, 0);
    m_length = 0;
    indexLines(0);
    m_cursor = m_anchor = 0;
    verticalScrollBar()->setValue(0);
    updateScrollRange();
    viewport()->update();
    if (QAccessible::isActive()) {
        // Tells a screen reader the whole text was replaced, with the removed text given as empty.
        QAccessibleTextUpdateEvent event(this, 0, QString(), shownText());
        QAccessible::updateAccessibility(&event);
    }
    Q_EMIT changed();
}

void HistoryBox::append(const QString& piece)
{
    // The shown length before the piece is where the inserted text begins for a screen reader.
    const int from = m_length;
    qsizetype raw = m_text.size();
    // A CR already shown as a line break may be followed by its LF in this piece:
    // the two make one break, and the last line starts one character later.
    if (m_text.endsWith(u'\r') && piece.startsWith(u'\n')) {
        ++m_rawStarts.back();
        ++raw;
    }
    // Example: "a\r" then "\nb". The last line's raw start moves from 2 to 3 and indexing resumes
    // at 3, so the text shows as "a\nb", length 3, with one break, not two.
    m_text += piece;
    indexLines(raw);
    updateScrollRange();
    viewport()->update();
    // An insert is reported only when the piece added shown characters; a piece that is just the
    // LF of a CR LF adds none.
    if (QAccessible::isActive() && m_length > from) {
        QAccessibleTextInsertEvent event(this, from, shownText(from, m_length));
        QAccessible::updateAccessibility(&event);
    }
    Q_EMIT changed();
}

void HistoryBox::indexLines(qsizetype from)
{
    // The shown length so far counts the last line up to the end of the old text.
    const qsizetype size = m_text.size();
    const QChar* text = m_text.constData();
    // Indexing resumes from the last known line, whose raw and shown starts are the last entries
    // of the two indexes.
    qsizetype lineStart = m_rawStarts.back();
    for (qsizetype at = from; at < size; ++at) {
        const char16_t c = text[at].unicode();
        if (c != u'\r' && c != u'\n')
            continue;
        // A CR followed by an LF is one break; a lone CR or LF is one too. Each break counts as
        // one shown character.
        const qsizetype next = c == u'\r' && at + 1 < size && text[at + 1] == u'\n' ? at + 2 : at + 1;
        // The line's shown end is its shown start plus its raw length; the next line starts one
        // past it, after the shown "\n".
        const int lineEnd = m_starts.back() + int(at - lineStart);
        m_starts.push_back(lineEnd + 1);
        m_rawStarts.push_back(int(next));
        lineStart = next;
        // Jumps to the last character of the break, so the loop's ++at lands on next.
        at = next - 1;
    }
    // Example: "ab\r\ncd" gives starts {0, 3}, raw starts {0, 4} and length 3 + (6 - 4) = 5, shown
    // as "ab\ncd".
    m_length = m_starts.back() + int(size - lineStart);
}

QString HistoryBox::lineText(int line) const
{
    // From the line's raw start, it takes as many characters as the line shows, which leaves its
    // break out.
    return m_text.mid(m_rawStarts[size_t(line)], lineEnd(line) - m_starts[size_t(line)]);
}

QString HistoryBox::shownText(int from, int to) const
{
    // Both ends are clamped, and to is never below from, so a reversed range gives an empty
    // string.
    from = std::clamp(from, 0, m_length);
    to = std::clamp(to, from, m_length);
    QString out;
    out.reserve(to - from);
    // Starts at the line holding from and stops at the first line that starts past to.
    for (int line = lineOf(from); line < lineCount() && m_starts[size_t(line)] <= to; ++line) {
        const int start = m_starts[size_t(line)];
        const int end = lineEnd(line);
        const int a = std::max(from, start);
        const int b = std::min(to, end);
        if (b > a)
            out += QStringView(m_text).mid(m_rawStarts[size_t(line)] + (a - start), b - a);
        // The line's break stands at the shown position just after its text.
        if (line + 1 < lineCount() && end >= from && end < to)
            out += u'\n';
    }
    return out;
}

int HistoryBox::lineOf(int position) const
{
    return int(std::upper_bound(m_starts.begin(), m_starts.end(), position) - m_starts.begin()) - 1;
}

int HistoryBox::lineEnd(int line) const
{
    // A line's shown end is just before the next line's start, where its break sits; the last line
    // ends at the shown length.
    return line + 1 < lineCount() ? m_starts[size_t(line) + 1] - 1 : m_length;
}

int HistoryBox::textWidth() const
{
    // At least 1 pixel, so a viewport that is not yet sized still gives rows a positive width.
    return std::max(1, viewport()->width() - 2 * kMargin);
}

void HistoryBox::layOut(int line, QTextLayout& layout) const
{
    layout.setText(lineText(line));
    layout.setFont(font());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.setCacheEnabled(true);
    layout.beginLayout();
    qreal height = 0;
    // Each row takes the whole width and goes under the one before, so the layout's bounding
    // height is the line's height on screen.
    for (QTextLine row = layout.createLine(); row.isValid(); row = layout.createLine()) {
        row.setLineWidth(textWidth());
        row.setPosition(QPointF(0, height));
        height += row.height();
    }
    layout.endLayout();
}

int HistoryBox::lineHeight(int line) const
{
    // Most lines are short: one row, no layout needed.
    const QFontMetrics metrics(font());
    const int start = m_starts[size_t(line)];
    const int length = lineEnd(line) - start;
    // First a bound with no measuring: if the widest glyph times the length fits, the line is one
    // row. Otherwise the line's real width is measured, and only a line wider than the text area
    // is laid out.
    if (length * metrics.maxWidth() <= textWidth()
        || metrics.horizontalAdvance(lineText(line)) <= textWidth())
        return metrics.height();
    QTextLayout layout;
    layOut(line, layout);
    // Rounded up, so a wrapped line's height is never undercounted.
    return int(std::ceil(layout.boundingRect().height()));
}

int HistoryBox::firstLineFitting(int last) const
{
    const int room = viewport()->height() - 2 * kMargin;
    // The line last is always counted, even when it is taller than the viewport; lines above are
    // added while they still fit.
    int top = std::max(0, last);
    int used = lineHeight(top);
    while (top > 0) {
        const int above = lineHeight(top - 1);  // laid out once: a wrapping line costs
        if (used + above > room)
            break;
        used += above;
        --top;
    }
    return top;
}

int HistoryBox::lastTop() const
{
    // The top line from which the last line ends at the bottom; the scroll bar cannot go past it.
    return firstLineFitting(lineCount() - 1);
}

void HistoryBox::updateScrollRange()
{
    QScrollBar* bar = verticalScrollBar();
    // Example: a 208-pixel viewport, margins of 4, and a 20-pixel font height give a page of (208
    // - 8) / 20 = 10 lines.
    const int rows = std::max(1, (viewport()->height() - 2 * kMargin) / QFontMetrics(font()).height());
    bar->setRange(0, lastTop());
    bar->setPageStep(rows);
}

void HistoryBox::scrollContentsBy(int, int)
{
    // The top line is read from the scroll bar at paint time, so a scroll needs only a repaint,
    // not a shift of pixels.
    viewport()->update();
}

void HistoryBox::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    updateScrollRange();
    // The box gets its real size when it first shows: a caret at the end stays in view.
    if (m_cursor == m_length)
        ensureVisible(m_cursor);
}

void HistoryBox::changeEvent(QEvent* event)
{
    QAbstractScrollArea::changeEvent(event);
    // A new font or style changes row heights, so the range is worked out again.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        updateScrollRange();
}

void HistoryBox::paintEvent(QPaintEvent*)
{
    QPainter painter(viewport());
    const int bottom = viewport()->height();
    const int selStart = selectionStart();
    const int selEnd = selectionEnd();
    QTextCharFormat selected;
    selected.setBackground(palette().brush(QPalette::Highlight));
    selected.setForeground(palette().brush(QPalette::HighlightedText));
    painter.setPen(palette().color(QPalette::Text));
    qreal y = kMargin;
    // Paints from the top line down until the viewport's bottom is passed, so only the lines on
    // screen are laid out.
    for (int line = verticalScrollBar()->value(); line < lineCount() && y < bottom; ++line) {
        QTextLayout layout;
        layOut(line, layout);
        const int start = m_starts[size_t(line)];
        const int end = lineEnd(line);
        QList<QTextLayout::FormatRange> ranges;
        // The selection touches this line when it starts at or before its end and ends after its
        // start; the range counts in the line's own positions.
        if (selStart < selEnd && selStart <= end && selEnd > start) {
            const int from = std::max(selStart, start) - start;
            // A selected line break shows as a little room after the line's text.
            const int to = std::min(selEnd, end + 1) - start;
            ranges.append({from, to - from, selected});
        }
        const QPointF origin(kMargin, y);
        layout.draw(&painter, origin, ranges);
        // A selection running past the line's end covers its break, drawn as an average
        // character's width filled after the last row's text.
        if (selEnd > end && selStart <= end && layout.lineCount() > 0) {
            const QTextLine last = layout.lineAt(layout.lineCount() - 1);
            painter.fillRect(QRectF(origin.x() + last.naturalTextWidth(), y + last.y(),
                                    QFontMetrics(font()).averageCharWidth(), last.height()),
                             palette().brush(QPalette::Highlight));
        }
        // The caret is drawn only with focus, which is why focus changes repaint.
        if (hasFocus() && m_cursor >= start && m_cursor <= end)
            layout.drawCursor(&painter, origin, m_cursor - start);
        y += layout.boundingRect().height();
    }
}

QRect HistoryBox::characterRect(int position) const
{
    const int target = lineOf(std::clamp(position, 0, m_length));
    qreal y = kMargin;
    // Walks the lines on screen as paintEvent does, adding up their heights, so the rectangle
    // matches what was painted.
    for (int line = verticalScrollBar()->value(); line < lineCount() && y < viewport()->height();
         ++line) {
        QTextLayout layout;
        layOut(line, layout);
        if (line == target) {
            const int column = position - m_starts[size_t(line)];
            const QTextLine row = layout.lineForTextPosition(column);
            if (!row.isValid())
                return {};
            const qreal x = row.cursorToX(column);
            // The width runs to the next character's x; at a row's end, where none follows, it is
            // 1 pixel.
            const qreal next = column < row.textStart() + row.textLength() ? row.cursorToX(column + 1) : x + 1;
            return QRectF(kMargin + x, y + row.y(), std::max<qreal>(1, next - x), row.height())
                .toAlignedRect();
        }
        y += layout.boundingRect().height();
    }
    // Reached when the line lies above the top line or below the viewport's bottom.
    return {};
}

int HistoryBox::positionAt(QPoint point) const
{
    if (lineCount() == 0)
        return -1;
    qreal y = kMargin;
    int line = verticalScrollBar()->value();
    // A point above the top margin gives the start of the top line.
    if (point.y() < y)
        return m_starts[size_t(line)];
    for (; line < lineCount(); ++line) {
        QTextLayout layout;
        layOut(line, layout);
        const qreal height = layout.boundingRect().height();
        // A point below every line falls into the last line and its last row, so it still gives a
        // position on the last row.
        if (point.y() < y + height || line + 1 == lineCount()) {
            for (int i = 0; i < layout.lineCount(); ++i) {
                const QTextLine row = layout.lineAt(i);
                if (point.y() < y + row.y() + row.height() || i + 1 == layout.lineCount())
                    return m_starts[size_t(line)] + row.xToCursor(point.x() - kMargin);
            }
        }
        y += height;
    }
    return m_length;
}

void HistoryBox::ensureVisible(int position)
{
    const int line = lineOf(std::clamp(position, 0, m_length));
    QScrollBar* bar = verticalScrollBar();
    // A line above the top becomes the top line.
    if (line < bar->value()) {
        bar->setValue(line);
        return;
    }
    // Lines from the top down to this one must fit; else this one goes last.
    const int room = viewport()->height() - 2 * kMargin;
    int used = 0;
    // Adds heights from the top line down and stops as soon as they pass the room.
    for (int i = bar->value(); i <= line; ++i) {
        used += lineHeight(i);
        if (used > room)
            break;
    }
    if (used <= room)
        return;
    // Otherwise the top moves to the first line from which the lines down to this one fit, which
    // puts this line at the bottom.
    bar->setValue(firstLineFitting(line));
}

void HistoryBox::setCursorPosition(int position, bool keepAnchor)
{
    position = std::clamp(position, 0, m_length);
    const bool hadSelection = hasSelection();
    m_cursor = position;
    if (!keepAnchor)
        m_anchor = position;
    viewport()->update();
    if (QAccessible::isActive()) {
        QAccessibleTextCursorEvent event(this, m_cursor);
        QAccessible::updateAccessibility(&event);
    }
    // The selection event goes out only when there was a selection before or there is one now, so
    // a plain caret move sends just the cursor event.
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
    m_anchor = 0;
    // The anchor is at 0 and the caret at the shown length, so the caret ends after the last
    // character.
    setCursorPosition(m_length, true);
}

void HistoryBox::copy() const
{
    // Without a selection the clipboard keeps what it held.
    if (hasSelection())
        QApplication::clipboard()->setText(selectedText());
}

int HistoryBox::moved(QKeyEvent* event) const
{
    const int line = lineOf(m_cursor);
    const int start = m_starts[size_t(line)];
    const int end = lineEnd(line);
    // Each move is matched together with its Select form; whether the anchor stays is decided by
    // Shift in keyPressEvent.
    const auto is = [event](QKeySequence::StandardKey move, QKeySequence::StandardKey select) {
        return event->matches(move) || event->matches(select);
    };
    const auto visualRow = [&](QTextLayout& layout) {
        layOut(line, layout);
        return layout.lineForTextPosition(m_cursor - start);
    };
    if (is(QKeySequence::MoveToNextChar, QKeySequence::SelectNextChar))
        return m_cursor + 1;
    if (is(QKeySequence::MoveToPreviousChar, QKeySequence::SelectPreviousChar))
        return m_cursor - 1;
    if (is(QKeySequence::MoveToNextWord, QKeySequence::SelectNextWord)) {
        // At the line's end, a word move steps over the break onto the next line's start.
        if (m_cursor == end)
            return m_cursor + 1;
        QTextBoundaryFinder words(QTextBoundaryFinder::Word, lineText(line));
        words.setPosition(m_cursor - start);
        const qsizetype next = words.toNextBoundary();
        // With no boundary left in the line, the move stops at the line's end.
        return next < 0 ? end : start + int(next);
    }
    if (is(QKeySequence::MoveToPreviousWord, QKeySequence::SelectPreviousWord)) {
        if (m_cursor == start)
            return m_cursor - 1;
        QTextBoundaryFinder words(QTextBoundaryFinder::Word, lineText(line));
        words.setPosition(m_cursor - start);
        const qsizetype previous = words.toPreviousBoundary();
        return previous < 0 ? start : start + int(previous);
    }
    if (is(QKeySequence::MoveToStartOfLine, QKeySequence::SelectStartOfLine)) {
        QTextLayout layout;
        const QTextLine row = visualRow(layout);
        // Home goes to the start of the visual row holding the caret, not of the whole line.
        return row.isValid() ? start + row.textStart() : start;
    }
    if (is(QKeySequence::MoveToEndOfLine, QKeySequence::SelectEndOfLine)) {
        QTextLayout layout;
        const QTextLine row = visualRow(layout);
        // On the last row, or when no row is found, End goes to the line's end.
        if (!row.isValid() || row.lineNumber() + 1 == layout.lineCount())
            return end;
        // The end of a wrapped row is before the space where it wrapped.
        return start + row.textStart() + row.textLength() - 1;
    }
    if (is(QKeySequence::MoveToStartOfDocument, QKeySequence::SelectStartOfDocument))
        return 0;
    if (is(QKeySequence::MoveToEndOfDocument, QKeySequence::SelectEndOfDocument))
        return m_length;
    const bool down = is(QKeySequence::MoveToNextLine, QKeySequence::SelectNextLine);
    const bool up = is(QKeySequence::MoveToPreviousLine, QKeySequence::SelectPreviousLine);
    const bool pageDown = is(QKeySequence::MoveToNextPage, QKeySequence::SelectNextPage);
    const bool pageUp = is(QKeySequence::MoveToPreviousPage, QKeySequence::SelectPreviousPage);
    // -1 makes keyPressEvent ignore the key, so it passes on to the parent.
    if (!down && !up && !pageDown && !pageUp)
        return -1;
    // Up and down go row by row through wrapped lines, keeping the caret's x.
    auto current = std::make_unique<QTextLayout>();
    const QTextLine row = visualRow(*current);
    if (!row.isValid())
        return m_cursor;
    // The caret's x within its row is kept and used again on the row reached.
    const qreal x = row.cursorToX(m_cursor - start);
    const int direction = (down || pageDown) ? 1 : -1;
    int target = line;
    int rowIndex = row.lineNumber();
    bool movedAtAll = false;
    // A page step moves pageStep rows one at a time. When the current line runs out of rows, the
    // next line is laid out and entered, each such line once.
    for (int steps = (pageDown || pageUp) ? verticalScrollBar()->pageStep() : 1; steps > 0; --steps) {
        if (rowIndex + direction >= 0 && rowIndex + direction < current->lineCount()) {
            rowIndex += direction;
        } else if (target + direction >= 0 && target + direction < lineCount()) {
            target += direction;
            current = std::make_unique<QTextLayout>();
            layOut(target, *current);
            // Going down enters a line at its first row, going up at its last.
            rowIndex = direction > 0 ? 0 : current->lineCount() - 1;
        } else {
            break;
        }
        movedAtAll = true;
    }
    // Past the first or the last row, the caret goes to the very start or end.
    if (!movedAtAll)
        return direction > 0 ? m_length : 0;
    return m_starts[size_t(target)] + current->lineAt(rowIndex).xToCursor(x);
}

void HistoryBox::keyPressEvent(QKeyEvent* event)
{
    if (event->matches(QKeySequence::Copy)) {
        copy();
        return;
    }
    if (event->matches(QKeySequence::SelectAll)) {
        selectAll();
        return;
    }
    const int target = moved(event);
    if (target < 0) {
        event->ignore();
        return;
    }
    // Shift keeps the anchor and extends the selection; ensureVisible then scrolls the caret's
    // line into view.
    const bool select = (event->modifiers() & Qt::ShiftModifier) != 0;
    setCursorPosition(target, select);
    ensureVisible(m_cursor);
}

void HistoryBox::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const int at = positionAt(event->position().toPoint());
    if (at < 0)
        return;
    // A drag extends the selection only after a left press on a position.
    m_selecting = true;
    setCursorPosition(at, (event->modifiers() & Qt::ShiftModifier) != 0);
}

void HistoryBox::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_selecting)
        return;
    const QPoint point = event->position().toPoint();
    QScrollBar* bar = verticalScrollBar();
    // Dragging above or below the viewport scrolls one line for each move event.
    if (point.y() < 0)
        bar->setValue(bar->value() - 1);
    else if (point.y() > viewport()->height())
        bar->setValue(bar->value() + 1);
    const int at = positionAt(point);
    if (at >= 0)
        setCursorPosition(at, true);
}

void HistoryBox::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && m_selecting) {
        m_selecting = false;
        QClipboard* clipboard = QApplication::clipboard();
        // Where the system has a primary selection, the selected text also goes there when the
        // drag ends.
        if (hasSelection() && clipboard->supportsSelection())
            clipboard->setText(selectedText(), QClipboard::Selection);
    }
}

void HistoryBox::mouseDoubleClickEvent(QMouseEvent* event)
{
    const int at = positionAt(event->position().toPoint());
    if (event->button() != Qt::LeftButton || at < 0)
        return;
    const int line = lineOf(at);
    const int start = m_starts[size_t(line)];
    const QString text = lineText(line);
    QTextBoundaryFinder words(QTextBoundaryFinder::Word, text);
    words.setPosition(at - start);
    // The word starts at the click when that is a word start, else at the previous boundary. The
    // next boundary ends it, or the line's end when there is none.
    const qsizetype from = words.isAtBoundary() && (words.boundaryReasons() & QTextBoundaryFinder::StartOfItem)
                               ? words.position()
                               : words.toPreviousBoundary();
    words.setPosition(at - start);
    const qsizetype to = words.toNextBoundary();
    // The anchor is set directly, so setCursorPosition keeps it and reports the selection once.
    m_anchor = start + int(std::max<qsizetype>(0, from));
    setCursorPosition(start + int(to < 0 ? text.size() : to), true);
}

void HistoryBox::contextMenuEvent(QContextMenuEvent* event)
{
    // The menu is built on each request, so Copy is enabled only while there is a selection.
    QMenu menu(this);
    QAction* copyItem = menu.addAction(QStringLiteral("&Copy"), this, &HistoryBox::copy);
    copyItem->setShortcut(QKeySequence::Copy);
    copyItem->setEnabled(hasSelection());
    menu.addSeparator();
    menu.addAction(QStringLiteral("Select All"), this, &HistoryBox::selectAll)
        ->setShortcut(QKeySequence::SelectAll);
    menu.exec(event->globalPos());
}

void HistoryBox::focusInEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusInEvent(event);
    // Repaints so the caret, drawn only with focus, appears or goes away.
    viewport()->update();
}

void HistoryBox::focusOutEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusOutEvent(event);
    viewport()->update();
}

}  // namespace quarlo
