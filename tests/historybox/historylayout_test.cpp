// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Vexa
#include "historybox/historylayout.h"

#include <QFont>
#include <QFontMetrics>
#include <QTextLayout>

#include <gtest/gtest.h>

using quarlo::HistoryLayout;

namespace {

// Fixes the pixel size so the width sizeFor computes from average characters is measured with the
// same font the layout is given.
QFont testFont()
{
    QFont font;
    font.setPixelSize(12);
    return font;
}

// A layout `chars` average characters wide.
void sizeFor(HistoryLayout& layout, int chars)
{
    layout.setFont(testFont());
    // The width is the font's average character width times chars; if that average were 7 pixels,
    // 40 characters would give 280.
    layout.setWidth(QFontMetrics(testFont()).averageCharWidth() * chars);
}

// Joins count copies of word with single spaces, so words(3) is "quarlo quarlo quarlo", 20
// characters long.
QString words(int count, const QString& word = QStringLiteral("quarlo"))
{
    QStringList list;
    for (int i = 0; i < count; ++i)
        list << word;
    return list.join(u' ');
}

// What every settled piece must hold: its rows are its layout's, each row of the
// layout is found from its first character, and a position asked for at a row lies
// in that row.
void expectRowsAgreeWithLayouts(const HistoryLayout& layout)
{
    // Sums each piece's rowCount, so it holds the first row the next piece must report, and at the
    // end the total all rows must add to.
    int row = 0;
    for (int piece = 0; piece < layout.pieceCount(); ++piece) {
        // Each piece is settled first so that its rows come from its text layout and not from an
        // estimate.
        layout.settle(piece);
        const QTextLayout& laid = layout.layoutOf(piece);
        SCOPED_TRACE(piece);
        EXPECT_EQ(layout.firstRow(piece), row);
        // A piece with no text has no lines in its layout but still takes one row, hence the max
        // with 1.
        EXPECT_EQ(layout.rowCount(piece), std::max(1, laid.lineCount()));
        for (int i = 0; i < laid.lineCount(); ++i) {
            const QTextLine line = laid.lineAt(i);
            const int first = layout.pieceStart(piece) + line.textStart();
            EXPECT_EQ(layout.rowOf(first), row + i);
            // The middle of the line's natural width must give a position within that line's own
            // text, its end included.
            const int at = layout.positionAtRow(row + i, line.naturalTextWidth() / 2);
            EXPECT_GE(at, first);
            EXPECT_LE(at, first + line.textLength());
        }
        row += layout.rowCount(piece);
    }
    EXPECT_EQ(layout.totalRows(), row);
}

}  // namespace

TEST(HistoryLayoutTest, EveryKindOfBreakStartsALine)
{
    HistoryLayout layout;
    sizeFor(layout, 40);
    // Each of "\r\n", "\r" and "\n" ends a line and counts as one position, shown as "\n": "one"
    // is 0 to 3, so "two" starts at 4, "three" at 8 and "four" at 14, ending at 18.
    layout.setText(QStringLiteral("one\r\ntwo\rthree\nfour"), true);
    ASSERT_EQ(layout.lineCount(), 4);
    EXPECT_EQ(layout.shownText(0, layout.length()), QStringLiteral("one\ntwo\nthree\nfour"));
    const std::vector<std::pair<int, int>> startsAndEnds{{0, 3}, {4, 7}, {8, 13}, {14, 18}};
    for (int line = 0; line < 4; ++line) {
        EXPECT_EQ(layout.lineStart(line), startsAndEnds[size_t(line)].first);
        EXPECT_EQ(layout.lineEnd(line), startsAndEnds[size_t(line)].second);
        // A line's end, where its break sits, still belongs to that line.
        EXPECT_EQ(layout.lineOf(startsAndEnds[size_t(line)].second), line);
    }
    EXPECT_EQ(layout.pieceCount(), 4);
    EXPECT_EQ(layout.totalRows(), 4);
}

TEST(HistoryLayoutTest, ACrAndItsLfAppendedApartMakeOneBreak)
{
    HistoryLayout layout;
    sizeFor(layout, 40);
    layout.setText(QStringLiteral("one\r"), true);
    // The "\r" ending the first text and the "\n" starting this one must join into a single break,
    // or "two more" would be a fourth line.
    layout.append(QStringLiteral("\ntwo"));
    layout.append(QStringLiteral(" more\r\n"));
    EXPECT_EQ(layout.shownText(0, layout.length()), QStringLiteral("one\ntwo more\n"));
    EXPECT_EQ(layout.lineCount(), 3);
    // A piece's text leaves out its line break.
    EXPECT_EQ(layout.pieceText(1), QStringLiteral("two more"));
    expectRowsAgreeWithLayouts(layout);
}

TEST(HistoryLayoutTest, AWrappedLineTakesTheRowsItsLayoutTakes)
{
    HistoryLayout layout;
    sizeFor(layout, 30);
    layout.setText(QStringLiteral("short\r\n") + words(40) + QStringLiteral("\r\nlast"), true);
    ASSERT_EQ(layout.pieceCount(), 3);
    // setText with true has settled the short first line but leaves the wrapping second one to an
    // estimate.
    EXPECT_TRUE(layout.settled(0));
    EXPECT_FALSE(layout.settled(1));
    // The estimate already knows the line wraps; settling makes it exact.
    EXPECT_GT(layout.rowCount(1), 1);
    expectRowsAgreeWithLayouts(layout);
    // Forty words make 279 characters; at 30 average characters a row that needs well over 5 rows.
    EXPECT_GT(layout.rowCount(1), 5);
    EXPECT_EQ(layout.pieceOfRow(layout.totalRows() - 1), 2);
    // The position just past the text lies in the last row.
    EXPECT_EQ(layout.rowOf(layout.length()), layout.totalRows() - 1);
}

TEST(HistoryLayoutTest, ALongLineIsCutIntoPiecesAfterSpacesAndNeverInsideAPair)
{
    struct Case {
        const char* name;
        QString line;
    };
    // One character stored as two UTF-16 units; the leading "x" shifts the pairs by one unit so a
    // cut every kPiece units would fall inside a pair.
    const QString pair = QString::fromUtf16(u"\U0001F600");
    const std::vector<Case> cases{
        {"words", words(HistoryLayout::kPiece / 2)},
        {"no space", QString(3 * HistoryLayout::kPiece + 7, u'x')},
        {"pairs, one character off", QStringLiteral("x") + pair.repeated(2 * HistoryLayout::kPiece)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HistoryLayout layout;
        sizeFor(layout, 200);
        layout.setText(QStringLiteral("before\n") + c.line + QStringLiteral("\nafter"), true);
        ASSERT_EQ(layout.lineCount(), 3);
        const int last = layout.pieceCount() - 1;
        EXPECT_GE(last - 1, (int(c.line.size()) - 1) / HistoryLayout::kPiece);
        QString joined;
        for (int piece = 1; piece < last; ++piece) {
            const QStringView text = layout.pieceText(piece);
            EXPECT_LE(text.size(), HistoryLayout::kPiece);
            EXPECT_FALSE(text.front().isLowSurrogate());
            EXPECT_FALSE(text.back().isHighSurrogate());
            // Only the words case has spaces, and there each piece but the line's last must end
            // right after one.
            if (c.line.contains(u' ') && piece + 1 < last) {
                EXPECT_EQ(text.back(), u' ');
            }
            EXPECT_EQ(layout.endsLine(piece), piece + 1 == last);
            joined += text;
        }
        // Joined back, the pieces give exactly the line: no character lost or doubled at a cut.
        EXPECT_EQ(joined, c.line);
        EXPECT_EQ(layout.pieceText(last), QStringLiteral("after"));
        EXPECT_EQ(layout.lineOf(layout.pieceStart(last - 1)), 1);
    }
}

TEST(HistoryLayoutTest, RightToLeftLinesWrapAndFindTheirRows)
{
    HistoryLayout layout;
    sizeFor(layout, 25);
    const QString hebrew = words(30, QString::fromUtf16(u"\u05e9\u05dc\u05d5\u05dd"));
    const QString arabic = words(30, QString::fromUtf16(u"\u0645\u0631\u062d\u0628\u0627"));
    // The second line starts with digits and a space before the right-to-left words, so it mixes
    // directions.
    layout.setText(hebrew + QStringLiteral("\r\n12 ") + arabic + QStringLiteral("\r\n"), true);
    ASSERT_EQ(layout.pieceCount(), 3);
    expectRowsAgreeWithLayouts(layout);
    EXPECT_GT(layout.rowCount(0), 1);
    EXPECT_GT(layout.rowCount(1), 1);
}

TEST(HistoryLayoutTest, AWidthChangeCountsTheRowsAgain)
{
    HistoryLayout layout;
    sizeFor(layout, 20);
    layout.setText(words(60) + QStringLiteral("\n") + words(3), true);
    expectRowsAgreeWithLayouts(layout);
    const int narrowRows = layout.totalRows();
    const int narrowWidth = layout.rowsWidth();

    // Only the font and width change here; the rows keep the old width until relayOut.
    sizeFor(layout, 80);
    // Until laid out again, the rows stay those of the old width.
    EXPECT_EQ(layout.rowsWidth(), narrowWidth);
    EXPECT_EQ(layout.totalRows(), narrowRows);
    layout.relayOut(true);
    EXPECT_EQ(layout.rowsWidth(), layout.width());
    expectRowsAgreeWithLayouts(layout);
    // At 80 average characters the 60-word line (419 characters) takes fewer rows but still wraps.
    EXPECT_LT(layout.totalRows(), narrowRows);
    EXPECT_GT(layout.rowCount(0), 1);
}

TEST(HistoryLayoutTest, BeforeItIsSizedEveryLineIsOneRow)
{
    HistoryLayout layout;
    sizeFor(layout, 10);
    layout.setText(words(50) + QStringLiteral("\n") + words(50), false);
    // setText with false measures nothing: rowsWidth stays -1 and each line, however long, is one
    // row.
    EXPECT_EQ(layout.rowsWidth(), -1);
    EXPECT_EQ(layout.totalRows(), 2);
    layout.append(QStringLiteral("\n") + words(50));
    EXPECT_EQ(layout.totalRows(), 3);
    EXPECT_EQ(layout.pieceOfRow(2), 2);
    layout.relayOut(true);
    EXPECT_GT(layout.totalRows(), 3);
}

TEST(HistoryLayoutTest, SettlingTellsThatTheRowsMoved)
{
    HistoryLayout layout;
    sizeFor(layout, 30);
    int told = 0;
    // Counts each call of the callback.
    layout.setRowsMoved([&told] { ++told; });
    // Tabs stretch: only a layout knows their rows, and the estimate is one.
    layout.setText(QStringLiteral("a\tb\n") + words(40) + QStringLiteral("\nend"), true);
    const int before = layout.totalRows();
    expectRowsAgreeWithLayouts(layout);
    // The callback must be called exactly when settling changed the row total.
    EXPECT_EQ(told > 0, layout.totalRows() != before);
}
