// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Vexa
#pragma once

#include <QFont>
#include <QHash>
#include <QString>

#include <algorithm>
#include <array>
#include <functional>
#include <memory>
#include <vector>

class QFontMetricsF;
class QTextLayout;

namespace quarlo {

// The rows of the history box's text, without the widget. It keeps the text as given
// (CR LF, a lone CR or LF each break a line) and an index of where each line starts,
// as shown ("\n" for each break) and in the text. A line longer than a piece is cut
// into pieces, each laid out on its own and starting a row of its own. Every piece has
// at least one row, estimated from the characters' advances until the piece is laid
// out (settled), so tens of thousands of lines cost little to count. Positions count
// in the text as shown.
class HistoryLayout {
public:
    // The most characters laid out together: a line of a megabyte opens by laying
    // out only the pieces on screen.
    static constexpr int kPiece = 8192;

    HistoryLayout();
    ~HistoryLayout();

    // The width and font of the layouts made from now on; relayOut() counts the rows
    // again for them.
    void setWidth(int width) { m_width = std::max(1, width); }
    int width() const { return m_width; }
    void setFont(const QFont& font);
    const QFont& font() const { return m_font; }
    // The distance from one row to the next.
    int pitch() const;

    // `sized`: rows are counted at the width; otherwise one row a line, as before
    // the box first shows. Lines appended later are counted as the others were.
    void setText(const QString& text, bool sized);
    void append(const QString& piece);
    void relayOut(bool sized);
    // The width the rows were counted at; -1 when not sized.
    int rowsWidth() const { return m_rowsWidth; }
    // Told when settling a piece moved the rows after it.
    void setRowsMoved(std::function<void()> rowsMoved) { m_rowsMoved = std::move(rowsMoved); }

    const QString& text() const { return m_text; }
    int length() const { return m_length; }
    QString shownText(int from, int to) const;

    int lineCount() const { return int(m_starts.size()); }
    int lineStart(int line) const { return m_starts[size_t(line)]; }
    int lineOf(int position) const;
    int lineEnd(int line) const;

    // Pieces: a line, or a part of a long one, laid out as a whole.
    int pieceCount() const { return int(m_pieceStarts.size()); }
    int pieceStart(int piece) const { return m_pieceStarts[size_t(piece)]; }
    int pieceOf(int position) const;
    int pieceEnd(int piece) const;
    bool endsLine(int piece) const;
    QStringView pieceText(int piece) const;
    // The piece laid out at the width, its rows one pitch apart from 0; the most
    // recently used are kept.
    const QTextLayout& layoutOf(int piece) const;

    // Rows: the first row of each piece, and the total; a piece asked for by row is
    // settled first.
    int totalRows() const { return m_rowStarts.back(); }
    int firstRow(int piece) const { return m_rowStarts[size_t(piece)]; }
    int rowCount(int piece) const { return m_rowStarts[size_t(piece) + 1] - m_rowStarts[size_t(piece)]; }
    bool settled(int piece) const { return m_exact[size_t(piece)]; }
    void settle(int piece) const;
    int pieceOfRow(int row) const;
    int rowOf(int position) const;
    int positionAtRow(int row, qreal x) const;

private:
    void indexLines(qsizetype from);
    void indexPieces(int fromLine, int fromPiece);
    int estimatedRows(QStringView text, const QFontMetricsF& metrics, bool& exact) const;
    void countRows(int fromPiece, bool sized);
    void forgetLaidOut(int fromPiece);

    // The text as given; where each line starts, as shown and in the text; the
    // length as shown; where each piece starts, as shown; the first row of each
    // piece and whether it is known or estimated.
    QString m_text;
    std::vector<int> m_starts{0};
    std::vector<int> m_rawStarts{0};
    std::vector<int> m_pieceStarts{0};
    mutable std::vector<int> m_rowStarts{0, 1};
    mutable std::vector<bool> m_exact{false};
    int m_rowsWidth = -1;
    int m_length = 0;
    int m_width = 1;
    QFont m_font;
    std::function<void()> m_rowsMoved;

    // Laid-out pieces, the least recently used dropped first; advances of single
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
