// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Vexa
#include "historybox/historylayout.h"

#include <QFontMetricsF>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace quarlo {
namespace {

// Laid-out pieces kept: more than a screenful, so that painting lays out nothing again.
constexpr size_t kLaidKept = 64;
// How far the sum of the characters' own advances may fall short of the width laid
// out (kerning, joining) while it still tells that a line fits one row.
constexpr double kEstimateSlack = 1.25;

}  // namespace

HistoryLayout::HistoryLayout()
{
    m_asciiAdvance.fill(-1);
}

HistoryLayout::~HistoryLayout() = default;

void HistoryLayout::setFont(const QFont& font)
{
    m_font = font;
}

int HistoryLayout::pitch() const
{
    return std::max(1, QFontMetrics(m_font).height());
}

void HistoryLayout::setText(const QString& text, bool sized)
{
    m_text = text;
    m_starts.assign(1, 0);
    m_rawStarts.assign(1, 0);
    m_length = 0;
    indexLines(0);
    indexPieces(0, 0);
    m_laid.clear();
    countRows(0, sized);
}

void HistoryLayout::append(const QString& piece)
{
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
    forgetLaidOut(firstPiece);
    countRows(firstPiece, m_rowsWidth >= 0);
}

void HistoryLayout::relayOut(bool sized)
{
    m_laid.clear();
    m_asciiAdvance.fill(-1);
    m_advance.clear();
    countRows(0, sized);
}

void HistoryLayout::forgetLaidOut(int fromPiece)
{
    std::erase_if(m_laid, [fromPiece](const Laid& laid) { return laid.piece >= fromPiece; });
}

void HistoryLayout::indexLines(qsizetype from)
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

QString HistoryLayout::shownText(int from, int to) const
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

int HistoryLayout::lineOf(int position) const
{
    return int(std::upper_bound(m_starts.begin(), m_starts.end(), position) - m_starts.begin()) - 1;
}

int HistoryLayout::lineEnd(int line) const
{
    return line + 1 < lineCount() ? m_starts[size_t(line) + 1] - 1 : m_length;
}

int HistoryLayout::pieceOf(int position) const
{
    const auto after = std::upper_bound(m_pieceStarts.begin(), m_pieceStarts.end(), position);
    return std::max(0, int(after - m_pieceStarts.begin()) - 1);
}

int HistoryLayout::pieceEnd(int piece) const
{
    const int start = m_pieceStarts[size_t(piece)];
    const int next = piece + 1 < pieceCount() ? m_pieceStarts[size_t(piece) + 1] : m_length;
    return std::min(next, lineEnd(lineOf(start)));
}

bool HistoryLayout::endsLine(int piece) const
{
    return piece + 1 == pieceCount() || m_pieceStarts[size_t(piece) + 1] > pieceEnd(piece);
}

QStringView HistoryLayout::pieceText(int piece) const
{
    const int start = m_pieceStarts[size_t(piece)];
    const int line = lineOf(start);
    const int raw = m_rawStarts[size_t(line)] + start - m_starts[size_t(line)];
    return QStringView(m_text).mid(raw, pieceEnd(piece) - start);
}

void HistoryLayout::indexPieces(int fromLine, int fromPiece)
{
    m_pieceStarts.resize(size_t(fromPiece));
    for (int line = fromLine; line < lineCount(); ++line) {
        int at = m_starts[size_t(line)];
        const int end = lineEnd(line);
        // The character at shown position p of this line is raw[p].
        const QChar* raw = m_text.constData() + m_rawStarts[size_t(line)] - at;
        m_pieceStarts.push_back(at);
        // Cut after a space where there is one in the second half of the piece.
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

const QTextLayout& HistoryLayout::layoutOf(int piece) const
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
    auto layout = std::make_unique<QTextLayout>(pieceText(piece).toString(), m_font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout->setTextOption(option);
    layout->setCacheEnabled(true);
    layout->beginLayout();
    const int step = pitch();
    int y = 0;
    for (QTextLine row = layout->createLine(); row.isValid(); row = layout->createLine()) {
        row.setLineWidth(m_width);
        row.setPosition(QPointF(0, y));
        y += step;
    }
    layout->endLayout();
    m_laid.push_back({piece, std::move(layout), ++m_uses});
    return *m_laid.back().layout;
}

int HistoryLayout::estimatedRows(QStringView text, const QFontMetricsF& metrics, bool& exact) const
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
    if (exact && width <= m_width / kEstimateSlack)
        return 1;
    exact = false;
    return std::max(1, int(std::ceil(width / m_width)));
}

void HistoryLayout::countRows(int fromPiece, bool sized)
{
    m_rowStarts.resize(size_t(fromPiece) + 1);
    m_exact.resize(size_t(fromPiece));
    if (fromPiece == 0)
        m_rowsWidth = sized ? m_width : -1;
    const QFontMetricsF metrics(m_font);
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

void HistoryLayout::settle(int piece) const
{
    if (m_exact[size_t(piece)] || m_rowsWidth < 0)
        return;
    // Laid out at last: the rows after it move by what the estimate missed.
    m_exact[size_t(piece)] = true;
    const int missed = std::max(1, layoutOf(piece).lineCount()) - rowCount(piece);
    if (missed == 0)
        return;
    for (size_t i = size_t(piece) + 1; i < m_rowStarts.size(); ++i)
        m_rowStarts[i] += missed;
    if (m_rowsMoved)
        m_rowsMoved();
}

int HistoryLayout::pieceOfRow(int row) const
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

int HistoryLayout::rowOf(int position) const
{
    const int piece = pieceOf(std::clamp(position, 0, m_length));
    settle(piece);
    const int first = m_rowStarts[size_t(piece)];
    if (rowCount(piece) == 1)
        return first;
    const QTextLine row = layoutOf(piece).lineForTextPosition(position - m_pieceStarts[size_t(piece)]);
    return first + (row.isValid() ? row.lineNumber() : 0);
}

int HistoryLayout::positionAtRow(int row, qreal x) const
{
    row = std::clamp(row, 0, totalRows() - 1);
    const int piece = pieceOfRow(row);
    const QTextLayout& layout = layoutOf(piece);
    const int index = std::min(row - m_rowStarts[size_t(piece)], layout.lineCount() - 1);
    if (index < 0)
        return m_pieceStarts[size_t(piece)];
    return m_pieceStarts[size_t(piece)] + layout.lineAt(index).xToCursor(x);
}

}  // namespace quarlo
