// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Vexa
// The history box's keys, mouse, wheel, context menu and caret blinking.
#include "historybox/historybox.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QScrollBar>
#include <QTextBoundaryFinder>
#include <QTextLayout>

#include <algorithm>

namespace quarlo {

// Returns the caret's target for a character or word move, with or without Shift, or nullopt for
// any other key, so that moved() can try the remaining keys. The target may be -1 when moving back
// from position 0; moved() clamps it.
std::optional<int> HistoryBox::movedByChar(QKeyEvent* event) const
{
    const auto is = [event](QKeySequence::StandardKey move, QKeySequence::StandardKey select) {
        return event->matches(move) || event->matches(select);
    };
    const bool right = is(QKeySequence::MoveToNextChar, QKeySequence::SelectNextChar)
                       || is(QKeySequence::MoveToNextWord, QKeySequence::SelectNextWord);
    const bool left = is(QKeySequence::MoveToPreviousChar, QKeySequence::SelectPreviousChar)
                      || is(QKeySequence::MoveToPreviousWord, QKeySequence::SelectPreviousWord);
    if (!right && !left)
        return std::nullopt;
    const bool word = is(QKeySequence::MoveToNextWord, QKeySequence::SelectNextWord)
                      || is(QKeySequence::MoveToPreviousWord, QKeySequence::SelectPreviousWord);
    const int piece = model().pieceOf(m_cursor);
    const int start = model().pieceStart(piece);
    const int end = model().pieceEnd(piece);
    const QStringView text = model().pieceText(piece);
    // Left and Right go the way the line reads on screen: backwards in a
    // right-to-left line.
    const bool forward = right != text.isRightToLeft();
    // At the edge of its piece there is no boundary left to find, so a word move takes one step,
    // over the line break or into the neighbouring piece, and the next press searches there.
    if (!word || m_cursor == (forward ? end : start))
        return m_cursor + (forward ? 1 : -1);
    QTextBoundaryFinder words(QTextBoundaryFinder::Word, text);
    // Boundary finder positions count from the start of the piece's text, not of the whole text.
    words.setPosition(m_cursor - start);
    const qsizetype next = forward ? words.toNextBoundary() : words.toPreviousBoundary();
    // toNextBoundary() and toPreviousBoundary() return -1 when no boundary lies that way, and the
    // caret then stops at the piece's end or start.
    return next < 0 ? (forward ? end : start) : start + int(next);
}

// Maps a navigation key to the caret's new shown position, or returns -1 when the key moves
// nothing, so that keyPressEvent() can ignore it.
int HistoryBox::moved(QKeyEvent* event) const
{
    // Clamps the -1 that a backward step from position 0 produces.
    if (const std::optional<int> byChar = movedByChar(event))
        return std::max(0, *byChar);
    const auto is = [event](QKeySequence::StandardKey move, QKeySequence::StandardKey select) {
        return event->matches(move) || event->matches(select);
    };
    const int piece = model().pieceOf(m_cursor);
    const int start = model().pieceStart(piece);
    const int end = model().pieceEnd(piece);
    if (is(QKeySequence::MoveToStartOfLine, QKeySequence::SelectStartOfLine)) {
        // Finds the wrapped row holding the caret; textStart() counts from the piece's start, so
        // the piece's start is added back.
        const QTextLine row = model().layoutOf(piece).lineForTextPosition(m_cursor - start);
        return row.isValid() ? start + row.textStart() : start;
    }
    if (is(QKeySequence::MoveToEndOfLine, QKeySequence::SelectEndOfLine)) {
        const QTextLayout& layout = model().layoutOf(piece);
        const QTextLine row = layout.lineForTextPosition(m_cursor - start);
        // On a piece's last row, the piece's end is its line's break only if the piece ends the
        // line. Otherwise the end equals the next piece's start, which pieceOf() would place in
        // the next piece, so the caret stops one character earlier.
        if (!row.isValid() || row.lineNumber() + 1 == layout.lineCount())
            return model().endsLine(piece) ? end : end - 1;
        // The end of a wrapped row is before the space where it wrapped.
        return start + row.textStart() + row.textLength() - 1;
    }
    if (is(QKeySequence::MoveToStartOfDocument, QKeySequence::SelectStartOfDocument))
        return 0;
    if (is(QKeySequence::MoveToEndOfDocument, QKeySequence::SelectEndOfDocument))
        return shownLength();
    const bool down = is(QKeySequence::MoveToNextLine, QKeySequence::SelectNextLine);
    if (!down && !is(QKeySequence::MoveToPreviousLine, QKeySequence::SelectPreviousLine))
        return -1;
    // Up and down go row by row through wrapped lines, keeping the caret's x; past
    // the first or the last row, the caret goes to the very start or end.
    const int row = model().rowOf(m_cursor) + (down ? 1 : -1);
    if (row < 0 || row >= model().totalRows())
        return down ? shownLength() : 0;
    return model().positionAtRow(row, caretX());
}

// Handles Space and Page Up/Down and returns true only when the key was one of them, so
// keyPressEvent() skips its other moves.
bool HistoryBox::pageKey(QKeyEvent* event)
{
    QScrollBar* bar = verticalScrollBar();
    // The keypad flag is dropped so that it alone does not keep Space or Shift+Space from paging.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    // Space pages the view as in a read-only text, the caret staying where it is.
    if (event->key() == Qt::Key_Space && (modifiers & ~Qt::ShiftModifier) == 0) {
        // Shift+Space pages up and plain Space pages down.
        bar->triggerAction(modifiers ? QAbstractSlider::SliderPageStepSub : QAbstractSlider::SliderPageStepAdd);
        return true;
    }
    const bool down = event->matches(QKeySequence::MoveToNextPage) || event->matches(QKeySequence::SelectNextPage);
    const bool up = event->matches(QKeySequence::MoveToPreviousPage)
                    || event->matches(QKeySequence::SelectPreviousPage);
    if (!down && !up)
        return false;
    // The view moves a page and the caret with it, keeping its place on screen; when
    // the view cannot move, the caret goes to the last (or first) row.
    ensureVisible(m_cursor);
    const int row = model().rowOf(m_cursor);
    const qreal x = caretX();
    const int before = bar->value();
    bar->triggerAction(down ? QAbstractSlider::SliderPageStepAdd : QAbstractSlider::SliderPageStepSub);
    const int scrolled = bar->value() - before;
    // The bar's change is added to the row number. For example, row 40 with a scroll of 25 goes to
    // row 65. With no scroll, the caret goes to the last or first row.
    const int target = scrolled != 0 ? row + scrolled : (down ? model().totalRows() - 1 : 0);
    setCursorPosition(model().positionAtRow(target, x), (modifiers & Qt::ShiftModifier) != 0);
    return true;
}

// Copy and Select All are checked before the moves, and paging before moved(), which returns -1
// for page keys anyway.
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
    if (pageKey(event)) {
        toPrimarySelection();
        return;
    }
    const int target = moved(event);
    if (target < 0) {
        // Ignoring the event lets the parent widget handle keys this box does not use.
        event->ignore();
        return;
    }
    setCursorPosition(target, (event->modifiers() & Qt::ShiftModifier) != 0);
    ensureVisible(m_cursor);
    toPrimarySelection();
}

void HistoryBox::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const QPoint point = event->position().toPoint();
    const int at = positionAt(point);
    // A third click where the double click was selects the whole line and its break.
    if (m_sinceDoubleClick.isValid() && m_sinceDoubleClick.elapsed() < QApplication::doubleClickInterval()
        && (point - m_tripleClickPoint).manhattanLength() < QApplication::startDragDistance()) {
        // Invalidated so that a fourth click starts a new selection instead of selecting the line
        // again.
        m_sinceDoubleClick.invalidate();
        const int line = model().lineOf(at);
        m_anchor = model().lineStart(line);
        // The caret goes to the next line's start, so the break is selected too. On the last line
        // it goes to the end of the text.
        setCursorPosition(line + 1 < model().lineCount() ? model().lineStart(line + 1) : shownLength(), true);
        toPrimarySelection();
        return;
    }
    // Lets mouseMoveEvent() extend the selection until release. With Shift held, the press itself
    // extends the selection.
    m_selecting = true;
    setCursorPosition(at, (event->modifiers() & Qt::ShiftModifier) != 0);
}

void HistoryBox::dragTo(QPoint point)
{
    setCursorPosition(positionAt(point), true);
}

void HistoryBox::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_selecting)
        return;
    // Kept for autoScroll(), which drags to this point again on each timer tick while the mouse is
    // still.
    m_dragPoint = event->position().toPoint();
    dragTo(m_dragPoint);
    // Held past the top or the bottom, the view goes on scrolling without a move.
    const bool beyond = m_dragPoint.y() < 0 || m_dragPoint.y() >= viewport()->height();
    // The timer is started only if it is not already running, so each move does not reset its
    // interval.
    if (beyond && !m_autoScroll.isActive())
        m_autoScroll.start(100, this);
}

// Runs on each auto-scroll timer tick: it scrolls one step toward the pointer, extends the
// selection there, and sets the next interval.
void HistoryBox::autoScroll()
{
    const int height = viewport()->height();
    // The number of pixels the pointer lies outside the viewport. With a height of 300, y = 310
    // gives 11 and y = -5 gives 5; any point inside gives 0 or less.
    const int beyond = std::max(-m_dragPoint.y(), m_dragPoint.y() - height + 1);
    // Stops once the button is released or the pointer is back inside the viewport.
    if (!m_selecting || beyond <= 0) {
        m_autoScroll.stop();
        return;
    }
    verticalScrollBar()->triggerAction(m_dragPoint.y() < 0 ? QAbstractSlider::SliderSingleStepSub
                                                           : QAbstractSlider::SliderSingleStepAdd);
    dragTo(m_dragPoint);
    // Faster the farther out, as Qt's text widgets do.
    const int distance = std::max(beyond, 7);
    // A distance of at least 7 caps the interval at 4900/49 = 100 ms. For example, 20 px gives 12
    // ms, and from 71 px on the integer division gives 0.
    m_autoScroll.start(4900 / (distance * distance), this);
}

void HistoryBox::mouseReleaseEvent(QMouseEvent* event)
{
    // The timer stops with the drag, and the finished selection is passed on once.
    if (event->button() == Qt::LeftButton && m_selecting) {
        m_selecting = false;
        m_autoScroll.stop();
        toPrimarySelection();
    }
}

// Selects the word under the pointer within its piece, then records the time and point that
// mousePressEvent() checks for a third click.
void HistoryBox::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const QPoint point = event->position().toPoint();
    const int at = positionAt(point);
    const int piece = model().pieceOf(at);
    const int start = model().pieceStart(piece);
    const QStringView text = model().pieceText(piece);
    QTextBoundaryFinder words(QTextBoundaryFinder::Word, text);
    words.setPosition(at - start);
    // A click at the start of a word begins the selection there; otherwise the selection begins at
    // the previous boundary.
    const qsizetype from = words.isAtBoundary() && (words.boundaryReasons() & QTextBoundaryFinder::StartOfItem)
                               ? words.position()
                               : words.toPreviousBoundary();
    words.setPosition(at - start);
    const qsizetype to = words.toNextBoundary();
    // A previous boundary of -1 means the selection starts at the piece's start.
    m_anchor = start + int(std::max<qsizetype>(0, from));
    // A next boundary of -1 means the selection runs to the end of the piece's text.
    setCursorPosition(start + int(to < 0 ? text.size() : to), true);
    toPrimarySelection();
    m_sinceDoubleClick.start();
    m_tripleClickPoint = point;
}

void HistoryBox::wheelEvent(QWheelEvent* event)
{
    // Ctrl and the wheel zoom, a point a notch, as in a read-only text.
    if (event->modifiers() & Qt::ControlModifier) {
        QFont zoomed = font();
        // One notch is 120 units of angle delta, so each notch adds or removes one point. For
        // example, 10 pt with a delta of -240 gives 8 pt.
        const qreal size = zoomed.pointSizeF() + event->angleDelta().y() / 120.0;
        // A size of zero or less is skipped, but the event is still accepted, so Ctrl+wheel never
        // scrolls.
        if (size > 0) {
            zoomed.setPointSizeF(size);
            setFont(zoomed);
        }
        event->accept();
        return;
    }
    QAbstractScrollArea::wheelEvent(event);
}

// Returns a new menu parented to the box. The caller decides its lifetime.
QMenu* HistoryBox::createContextMenu()
{
    // Qt's own read-only texts word these, and its translations follow the language.
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("qt_edit_menu"));
    QAction* copyItem = menu->addAction(QCoreApplication::translate("QWidgetTextControl", "&Copy"), this,
                                        &HistoryBox::copy);
    copyItem->setShortcut(QKeySequence::Copy);
    // Copy is enabled only with a selection, and Select All only when there is text.
    copyItem->setEnabled(hasSelection());
    menu->addSeparator();
    QAction* all = menu->addAction(QCoreApplication::translate("QWidgetTextControl", "Select All"), this,
                                   &HistoryBox::selectAll);
    all->setShortcut(QKeySequence::SelectAll);
    all->setEnabled(shownLength() > 0);
    return menu;
}

void HistoryBox::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu* menu = createContextMenu();
    // The menu deletes itself once closed. popup() returns at once, so the menu cannot be deleted
    // here.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

// Shows the caret at once, then toggles it every half flash time (1000 ms gives 500 ms). Without
// focus, or with a flash time below 2, where 0 means no blinking, the timer stops and the caret
// stays shown.
void HistoryBox::restartBlink()
{
    m_caretShown = true;
    const int flash = QApplication::cursorFlashTime();
    if (hasFocus() && flash >= 2)
        m_blink.start(flash / 2, this);
    else
        m_blink.stop();
}

// The auto-scroll and blink timers share this event and are told apart by id; any other timer goes
// to the base class.
void HistoryBox::timerEvent(QTimerEvent* event)
{
    if (event->timerId() == m_autoScroll.timerId()) {
        autoScroll();
    } else if (event->timerId() == m_blink.timerId()) {
        m_caretShown = !m_caretShown;
        viewport()->update();
    } else {
        QAbstractScrollArea::timerEvent(event);
    }
}

void HistoryBox::focusInEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusInEvent(event);
    restartBlink();
    viewport()->update();
}

void HistoryBox::focusOutEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusOutEvent(event);
    // Without focus the caret no longer blinks. The repaint shows the change of focus.
    m_blink.stop();
    viewport()->update();
}

}  // namespace quarlo
