// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Vexa
#include "app/historybox.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

namespace quarlo {
namespace {

class HistoryBoxTest : public ::testing::Test {
protected:
    // Shown and focused so that the key clicks below reach the box.
    HistoryBoxTest()
    {
        box.resize(297, 161);
        box.show();
        box.setFocus();
    }
    // Cursor positions count characters of the shown text, where each line break is one character,
    // so shownLength is its end.
    void toEnd()
    {
        box.setCursorPosition(box.shownLength());
        box.ensureVisible(box.cursorPosition());
    }
    HistoryBox box;
};

// Each case sets text, then appends; the shown text has one "\n" per break, even when "\r" ends
// the set text and "\n" starts the append, as "a\r" then "\nb" gives "a\nb".
TEST_F(HistoryBoxTest, EveryKindOfLineBreakShowsAsOne)
{
    struct Case {
        QString text;
        QString append;
        QString shown;
    } cases[] = {
        {QStringLiteral("a\r\nb"), QString(), QStringLiteral("a\nb")},
        {QStringLiteral("a\rb\nc"), QString(), QStringLiteral("a\nb\nc")},
        {QStringLiteral("a\r"), QStringLiteral("\nb"), QStringLiteral("a\nb")},
        {QStringLiteral("a"), QStringLiteral("\r\n1 x\r\n2 y"), QStringLiteral("a\n1 x\n2 y")},
        {QStringLiteral("a\r"), QStringLiteral("b\n"), QStringLiteral("a\nb\n")},
        {QStringLiteral("\r\n\r\n"), QStringLiteral("\r"), QStringLiteral("\n\n\n")},
        {QString(), QString(), QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.text + c.append).toStdString());
        box.setText(c.text);
        if (!c.append.isEmpty())
            box.append(c.append);
        EXPECT_EQ(box.shownText(), c.shown);
        // text() keeps every "\r" as given; only what is shown has one character per break.
        EXPECT_EQ(box.text(), c.text + c.append) << "kept as given";
    }
}

TEST_F(HistoryBoxTest, SelectsWithTheKeyboardAndTheMouseAndCopies)
{
    box.setText(QStringLiteral("first line\r\nsecond line"));
    box.setCursorPosition(0);
    QTest::keyClick(&box, Qt::Key_End, Qt::ShiftModifier);
    EXPECT_EQ(box.selectedText(), QStringLiteral("first line"));
    QTest::keyClick(&box, Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_TRUE(box.selectedText().startsWith(QStringLiteral("first line\nsecond")))
        << "straight down into the second line";
    QTest::keyClick(&box, Qt::Key_End, Qt::ShiftModifier);
    EXPECT_EQ(box.selectedText(), QStringLiteral("first line\nsecond line"));
    QTest::keyClick(&box, Qt::Key_C, Qt::ControlModifier);
    // The copy is the shown form, with a single "\n" between the lines.
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("first line\nsecond line"));
    QTest::keyClick(&box, Qt::Key_Left);
    EXPECT_FALSE(box.hasSelection());

    QTest::keyClick(&box, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(box.selectedText(), box.shownText());

    // Dragging over the second line from its start.
    const QRect second = box.characterRect(11);
    ASSERT_FALSE(second.isEmpty());
    // Pressing at the left edge of that character and releasing near the viewport's right edge on
    // the same row must select the second line whole.
    QTest::mousePress(box.viewport(), Qt::LeftButton, {}, second.center() - QPoint(second.width() / 2, 0));
    QTest::mouseMove(box.viewport(), QPoint(box.viewport()->width() - 2, second.center().y()));
    QTest::mouseRelease(box.viewport(), Qt::LeftButton, {},
                        QPoint(box.viewport()->width() - 2, second.center().y()));
    EXPECT_EQ(box.selectedText(), QStringLiteral("second line"));
}

TEST_F(HistoryBoxTest, ALongHistoryScrollsToItsLastLineAndReadsWhole)
{
    QString text = QStringLiteral("Bienvenue");
    // A welcome line and 32767 numbered lines make a history that needs deep scrolling.
    for (int i = 1; i <= 32767; ++i)
        text += QStringLiteral("\r\n%1 est trop petit.").arg(i);
    box.setText(text);
    toEnd();
    EXPECT_GT(box.verticalScrollBar()->maximum(), 32700);
    EXPECT_EQ(box.verticalScrollBar()->value(), box.verticalScrollBar()->maximum());
    EXPECT_FALSE(box.characterRect(box.cursorPosition()).isEmpty()) << "the last line shows";
    // An empty character rectangle stands for a character out of view.
    EXPECT_TRUE(box.characterRect(0).isEmpty()) << "the first line is out of view";

    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&box);
    ASSERT_NE(accessible, nullptr);
    EXPECT_EQ(accessible->role(), QAccessible::EditableText);
    EXPECT_TRUE(accessible->state().multiLine);
    EXPECT_TRUE(accessible->state().readOnly);
    QAccessibleTextInterface* readable = accessible->textInterface();
    ASSERT_NE(readable, nullptr);
    // Assistive text uses shown offsets, so its count and cursor match shownLength.
    EXPECT_EQ(readable->text(0, -1), box.shownText());
    EXPECT_EQ(readable->characterCount(), box.shownLength());
    EXPECT_EQ(readable->cursorPosition(), box.shownLength());
    // Selection 0 over characters 0 to 9 covers the nine letters of "Bienvenue".
    readable->setSelection(0, 0, 9);
    EXPECT_EQ(box.selectedText(), QStringLiteral("Bienvenue"));
    // Pieces across line breaks read as the whole text does.
    const QString whole = box.shownText();
    // (5, 40) crosses the first break at index 9, (9, 10) is that break alone, (10, 10) is empty,
    // and a "to" of -1 reads to the end, mapped to mid's -1.
    for (auto [from, to] : {std::pair{5, 40}, {9, 10}, {10, 10}, {0, 1}, {int(whole.size()) - 3, -1}}) {
        SCOPED_TRACE(from);
        EXPECT_EQ(readable->text(from, to), whole.mid(from, to < 0 ? -1 : to - from));
    }
}

TEST_F(HistoryBoxTest, ALongLineWrapsAndStaysInView)
{
    box.setText(QStringLiteral("short\r\n")
                + QStringLiteral("a rather long line of words that cannot fit the box ").repeated(8));
    toEnd();
    // Index 6 is the first character after "short\n", the start of the long line; when it is out
    // of view its top is taken as 0.
    const QRect first = box.characterRect(6);
    const QRect last = box.characterRect(box.shownLength() - 1);
    ASSERT_FALSE(last.isEmpty());
    EXPECT_GT(last.top(), first.isEmpty() ? 0 : first.top()) << "wrapped onto further rows";
    // The last character, scrolled to by toEnd, must end within the viewport's height.
    EXPECT_LE(last.bottom(), box.viewport()->height());
}

}  // namespace
}  // namespace quarlo
