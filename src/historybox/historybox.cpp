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
#include <cmath>

namespace quarlo {
namespace {

// Room between the frame and the text, as a text editor leaves it.
constexpr int kMargin = 4;
// Laid-out lines kept: more than a screenful, so that painting lays out nothing again.
constexpr size_t kLaidKept = 64;
// How far the sum of the characters' own advances may fall short of the width laid
// out (kerning, joining) while it still tells that a line fits one row.
constexpr double kEstimateSlack = 1.25;
// The most characters laid out together. A longer line is laid out in pieces, cut
// after a space where there is one, each starting a row of its own: a line of a
// megabyte opens by laying out only the pieces on screen.
constexpr int kPiece = 8192;

}  // namespace

HistoryBox::HistoryBox(QWidget* parent)
    : QAbstractScrollArea(parent)
{
    installHistoryAccessible();
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_InputMethodEnabled, false);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAutoFillBackground(true);
    viewport()->setCursor(Qt::IBeamCursor);
    verticalScrollBar()->setSingleStep(1);
    m_asciiAdvance.fill(-1);
}

HistoryBox::~HistoryBox() = default;

void HistoryBox::setText(const QString& text)
{
    m_text = text;
    m_starts.assign(1, 0);
    m_rawStarts.assign(1, 0);
    m_length = 0;
    indexLines(0);
    indexPieces(0, 0);
    m_laid.clear();
    countRows(0);
    m_cursor = m_anchor = 0;
    verticalScrollBar()->setValue(0);
    updateScrollRange();
    viewport()->update();
    if (QAccessible::isActive()) {
        QAccessibleTextUpdateEvent event(this, 0, QString(), shownText());
        QAccessible::updateAccessibility(&event);
    }
    Q_EMIT changed();
}

void HistoryBox::append(const QString& piece)
{
    const int from = m_length;
    qsizetype raw = m_text.size();
    // A CR already shown as a line break may be followed by its LF in this piece:
    // the two make one break, and the last line starts one character later.
    const bool joined = m_text.endsWith(u'\r') && piece.startsWith(u'\n');
    if (joined) {
        ++m_rawStarts.back();
        ++raw;
    }
    // A piece that starts with a break leaves the last line as it was, laid out.
    const bool lastKept = !joined && (piece.startsWith(u'\r') || piece.startsWith(u'\n'));
    const int firstLine = lineCount() - (lastKept ? 0 : 1);
    const int firstPiece = lastKept ? pieceCount() : pieceOf(m_starts[size_t(firstLine)]);
    m_text += piece;
    indexLines(raw);
    indexPieces(firstLine, firstPiece);
    std::erase_if(m_laid, [firstPiece](const Laid& laid) { return laid.piece >= firstPiece; });
    countRows(firstPiece);
    updateScrollRange();
    viewport()->update();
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
    qsizetype lineStart = m_rawStarts.back();
    for (qsizetype at = from; at < size; ++at) {
        const char16_t c = text[at].unicode();
        if (c != u'\r' && c != u'\n')
            continue;
        const qsizetype next = c == u'\r' && at + 1 < size && text[at + 1] == u'\n' ? at + 2 : at + 1;
        const int lineEnd = m_starts.back() + int(at - lineStart);
        m_starts.push_back(lineEnd + 1);
        m_rawStarts.push_back(int(next));
        lineStart = next;
        at = next - 1;
    }
    m_length = m_starts.back() + int(size - lineStart);
}

QString HistoryBox::shownText(int from, int to) const
{
    from = std::clamp(from, 0, m_length);
    to = std::clamp(to, from, m_length);
    QString out;
    out.reserve(to - from);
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
    return line + 1 < lineCount() ? m_starts[size_t(line) + 1] - 1 : m_length;
}

int HistoryBox::textWidth() const
{
    return std::max(1, viewport()->width() - 2 * kMargin);
}

int HistoryBox::pitch() const
{
    return std::max(1, QFontMetrics(font()).height());
}

int HistoryBox::pieceOf(int position) const
{
    const auto after = std::upper_bound(m_pieceStarts.begin(), m_pieceStarts.end(), position);
    return std::max(0, int(after - m_pieceStarts.begin()) - 1);
}

int HistoryBox::pieceEnd(int piece) const
{
    const int start = m_pieceStarts[size_t(piece)];
    const int next = piece + 1 < pieceCount() ? m_pieceStarts[size_t(piece) + 1] : m_length;
    return std::min(next, lineEnd(lineOf(start)));
}

bool HistoryBox::endsLine(int piece) const
{
    return piece + 1 == pieceCount() || m_pieceStarts[size_t(piece) + 1] > pieceEnd(piece);
}

QStringView HistoryBox::pieceText(int piece) const
{
    const int start = m_pieceStarts[size_t(piece)];
    const int line = lineOf(start);
    const int raw = m_rawStarts[size_t(line)] + start - m_starts[size_t(line)];
    return QStringView(m_text).mid(raw, pieceEnd(piece) - start);
}

void HistoryBox::indexPieces(int fromLine, int fromPiece)
{
    m_pieceStarts.resize(size_t(fromPiece));
    for (int line = fromLine; line < lineCount(); ++line) {
        int at = m_starts[size_t(line)];
        const int end = lineEnd(line);
        // The character at shown position p of this line is raw[p].
        const QChar* raw = m_text.constData() + m_rawStarts[size_t(line)] - at;
        m_pieceStarts.push_back(at);
        while (end - at > kPiece) {
            int cut = at + kPiece;
            for (int i = cut; i > at + kPiece / 2; --i) {
                if (raw[i - 1] == u' ') {
                    cut = i;
                    break;
                }
            }
            if (raw[cut - 1].isHighSurrogate())
                --cut;
            m_pieceStarts.push_back(cut);
            at = cut;
        }
    }
}

const QTextLayout& HistoryBox::layoutOf(int piece) const
{
    const auto found = std::find_if(m_laid.begin(), m_laid.end(),
                                    [piece](const Laid& laid) { return laid.piece == piece; });
    if (found != m_laid.end()) {
        found->used = ++m_uses;
        return *found->layout;
    }
    if (m_laid.size() >= kLaidKept) {
        m_laid.erase(std::min_element(m_laid.begin(), m_laid.end(),
                                      [](const Laid& a, const Laid& b) { return a.used < b.used; }));
    }
    auto layout = std::make_unique<QTextLayout>(pieceText(piece).toString(), font());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout->setTextOption(option);
    layout->setCacheEnabled(true);
    layout->beginLayout();
    const int width = textWidth();
    const int step = pitch();
    int y = 0;
    for (QTextLine row = layout->createLine(); row.isValid(); row = layout->createLine()) {
        row.setLineWidth(width);
        row.setPosition(QPointF(0, y));
        y += step;
    }
    layout->endLayout();
    m_laid.push_back({piece, std::move(layout), ++m_uses});
    return *m_laid.back().layout;
}

int HistoryBox::estimatedRows(QStringView text, const QFontMetricsF& metrics, bool& exact) const
{
    // The advances of the characters, each measured once, tell without a layout
    // that most lines fit one row, and about how many rows the others take.
    exact = true;
    double width = 0;
    for (const QChar ch : text) {
        const char16_t c = ch.unicode();
        // Tabs stretch, surrogates pair: only a layout knows.
        if (c < u' ' || QChar::isSurrogate(c)) {
            exact = false;
            width += metrics.averageCharWidth();
            continue;
        }
        float* advance = c < 128 ? &m_asciiAdvance[c] : nullptr;
        if (!advance) {
            const auto cached = m_advance.find(c);
            advance = cached != m_advance.end() ? &*cached : &*m_advance.insert(c, -1);
        }
        if (*advance < 0)
            *advance = float(metrics.horizontalAdvance(QChar(c)));
        width += *advance;
    }
    if (exact && width <= textWidth() / kEstimateSlack)
        return 1;
    exact = false;
    return std::max(1, int(std::ceil(width / textWidth())));
}

void HistoryBox::countRows(int fromPiece)
{
    m_rowStarts.resize(size_t(fromPiece) + 1);
    m_exact.resize(size_t(fromPiece));
    // Before the box shows, its width is not the one it will have: one row a line
    // until then. Lines added later are counted at the width of the others.
    const bool sized = fromPiece == 0 ? isVisible() : m_rowsWidth >= 0;
    if (fromPiece == 0)
        m_rowsWidth = sized ? textWidth() : -1;
    const QFontMetricsF metrics(font());
    int line = lineOf(m_pieceStarts[size_t(std::min(fromPiece, pieceCount() - 1))]);
    for (int piece = fromPiece; piece < pieceCount(); ++piece) {
        bool exact = false;
        int rows = 1;
        if (sized) {
            // Walked in step with the lines: tens of thousands of them cost little.
            const int start = m_pieceStarts[size_t(piece)];
            while (line + 1 < lineCount() && m_starts[size_t(line) + 1] <= start)
                ++line;
            const int next = piece + 1 < pieceCount() ? m_pieceStarts[size_t(piece) + 1] : m_length;
            const int end = std::min(next, lineEnd(line));
            const QStringView text = QStringView(m_text).mid(
                m_rawStarts[size_t(line)] + start - m_starts[size_t(line)], end - start);
            rows = estimatedRows(text, metrics, exact);
        }
        m_rowStarts.push_back(m_rowStarts.back() + rows);
        m_exact.push_back(exact);
    }
}

void HistoryBox::settle(int piece) const
{
    if (m_exact[size_t(piece)] || m_rowsWidth < 0)
        return;
    // Laid out at last: the rows after it move by what the estimate missed; the view
    // keeps its top row, which is never below this piece's start.
    m_exact[size_t(piece)] = true;
    const int missed = std::max(1, layoutOf(piece).lineCount())
                       - (m_rowStarts[size_t(piece) + 1] - m_rowStarts[size_t(piece)]);
    if (missed == 0)
        return;
    for (size_t i = size_t(piece) + 1; i < m_rowStarts.size(); ++i)
        m_rowStarts[i] += missed;
    QScrollBar* bar = verticalScrollBar();
    bar->setRange(0, std::max(0, totalRows() - fullRows()));
}

void HistoryBox::relayOut()
{
    const int topPiece = pieceOfRow(verticalScrollBar()->value());
    m_laid.clear();
    m_asciiAdvance.fill(-1);
    m_advance.clear();
    countRows(0);
    updateScrollRange();
    verticalScrollBar()->setValue(m_rowStarts[size_t(topPiece)]);
}

int HistoryBox::pieceOfRow(int row) const
{
    // Settling a piece moves the rows after it: look again until the piece is exact.
    for (;;) {
        const auto after = std::upper_bound(m_rowStarts.begin(), m_rowStarts.end(), row);
        const int piece = std::clamp(int(after - m_rowStarts.begin()) - 1, 0, pieceCount() - 1);
        if (m_exact[size_t(piece)] || m_rowsWidth < 0)
            return piece;
        settle(piece);
    }
}

int HistoryBox::rowOf(int position) const
{
    const int piece = pieceOf(std::clamp(position, 0, m_length));
    settle(piece);
    const int first = m_rowStarts[size_t(piece)];
    if (m_rowStarts[size_t(piece) + 1] - first == 1)
        return first;
    const QTextLine row = layoutOf(piece).lineForTextPosition(position - m_pieceStarts[size_t(piece)]);
    return first + (row.isValid() ? row.lineNumber() : 0);
}

int HistoryBox::positionAtRow(int row, qreal x) const
{
    row = std::clamp(row, 0, totalRows() - 1);
    const int piece = pieceOfRow(row);
    const QTextLayout& layout = layoutOf(piece);
    const int index = std::min(row - m_rowStarts[size_t(piece)], layout.lineCount() - 1);
    if (index < 0)
        return m_pieceStarts[size_t(piece)];
    return m_pieceStarts[size_t(piece)] + layout.lineAt(index).xToCursor(x);
}

qreal HistoryBox::caretX() const
{
    const int piece = pieceOf(m_cursor);
    const int column = m_cursor - m_pieceStarts[size_t(piece)];
    const QTextLine row = layoutOf(piece).lineForTextPosition(column);
    return row.isValid() ? row.cursorToX(column) : 0;
}

int HistoryBox::fullRows() const
{
    // The margin shows above the first row; below the last, a row may reach the edge.
    return std::max(1, (viewport()->height() - kMargin) / pitch());
}

void HistoryBox::updateScrollRange()
{
    QScrollBar* bar = verticalScrollBar();
    bar->setRange(0, std::max(0, totalRows() - fullRows()));
    bar->setPageStep(fullRows());
}

void HistoryBox::scrollContentsBy(int, int)
{
    viewport()->update();
}

void HistoryBox::fitWidth()
{
    if (isVisible() && textWidth() != m_rowsWidth)
        relayOut();
    else
        updateScrollRange();
    // The box gets its real size when it first shows: a caret at the end stays in view.
    if (m_cursor == m_length)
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
    const int top = verticalScrollBar()->value();
    const int selStart = selectionStart();
    const int selEnd = selectionEnd();
    QTextCharFormat selected;
    selected.setBackground(palette().brush(QPalette::Highlight));
    selected.setForeground(palette().brush(QPalette::HighlightedText));
    painter.setPen(palette().color(QPalette::Text));
    const int caretPiece = pieceOf(m_cursor);
    int piece = pieceOfRow(top);
    for (qreal y = kMargin + qreal(m_rowStarts[size_t(piece)] - top) * step;
         piece < pieceCount() && y < shown.bottom(); ++piece) {
        settle(piece);
        const QTextLayout& layout = layoutOf(piece);
        const int start = m_pieceStarts[size_t(piece)];
        const int end = pieceEnd(piece);
        QList<QTextLayout::FormatRange> ranges;
        if (selStart < selEnd && selStart <= end && selEnd > start) {
            const int from = std::max(selStart, start) - start;
            // A selected line break shows as a little room after the line's text.
            const int to = std::min(selEnd, end + 1) - start;
            ranges.append({from, to - from, selected});
        }
        const QPointF origin(kMargin, y);
        // Only the rows on screen are drawn, however long the line.
        layout.draw(&painter, origin, ranges, shown);
        if (selEnd > end && selStart <= end && endsLine(piece) && layout.lineCount() > 0) {
            const QTextLine last = layout.lineAt(layout.lineCount() - 1);
            painter.fillRect(QRectF(origin.x() + last.x() + last.naturalTextWidth(), y + last.y(),
                                    QFontMetrics(font()).averageCharWidth(), step),
                             palette().brush(QPalette::Highlight));
        }
        if (hasFocus() && m_caretShown && piece == caretPiece)
            layout.drawCursor(&painter, origin, m_cursor - start);
        y += qreal(m_rowStarts[size_t(piece) + 1] - m_rowStarts[size_t(piece)]) * step;
    }
}

QRect HistoryBox::characterRect(int position) const
{
    position = std::clamp(position, 0, m_length);
    const int row = rowOf(position);
    const int y = kMargin + (row - verticalScrollBar()->value()) * pitch();
    if (y < kMargin || y >= viewport()->height())
        return {};
    const int piece = pieceOf(position);
    const int column = position - m_pieceStarts[size_t(piece)];
    const QTextLine shownRow = layoutOf(piece).lineForTextPosition(column);
    if (!shownRow.isValid())
        return {};
    const qreal x = shownRow.cursorToX(column);
    const qreal next = column < shownRow.textStart() + shownRow.textLength() ? shownRow.cursorToX(column + 1)
                                                                            : x + 1;
    return QRectF(kMargin + std::min(x, next), y, std::max<qreal>(1, std::abs(next - x)), pitch())
        .toAlignedRect();
}

int HistoryBox::positionAt(QPoint point) const
{
    // Above or below the rows on screen is the row just beyond, as a drag needs.
    const int offset = point.y() - kMargin;
    const int rows = offset >= 0 ? offset / pitch() : -1 - (-offset - 1) / pitch();
    return positionAtRow(verticalScrollBar()->value() + rows, point.x() - kMargin);
}

void HistoryBox::ensureVisible(int position)
{
    const int row = rowOf(position);
    QScrollBar* bar = verticalScrollBar();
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
            return QRect(viewport()->mapToParent(character.topLeft()), QSize(1, character.height()));
        }
    }
    return QAbstractScrollArea::inputMethodQuery(query);
}

void HistoryBox::setCursorPosition(int position, bool keepAnchor)
{
    position = std::clamp(position, 0, m_length);
    const bool hadSelection = hasSelection();
    m_cursor = position;
    if (!keepAnchor)
        m_anchor = position;
    restartBlink();
    viewport()->update();
    if (QAccessible::isActive()) {
        QAccessibleTextCursorEvent event(this, m_cursor);
        QAccessible::updateAccessibility(&event);
    }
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
    setCursorPosition(m_length, true);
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
    if (hasSelection() && clipboard->supportsSelection())
        clipboard->setText(selectedText(), QClipboard::Selection);
}

}  // namespace quarlo
