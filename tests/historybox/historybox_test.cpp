// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Vexa
#include "historybox/historybox.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QLibraryInfo>
#include <QMenu>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTranslator>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace quarlo {
namespace {

// Every test gets a box of one fixed size, shown and focused, so that key, mouse and layout
// results repeat from run to run.
class HistoryBoxTest : public ::testing::Test {
protected:
    HistoryBoxTest()
    {
        // The 161-pixel height fixes how many rows a page holds. Tests read that number through
        // wholeRows instead of assuming it.
        box.resize(297, 161);
        box.show();
        box.setFocus();
    }
    void toEnd()
    {
        // Positions count the shown text, where each line break is a single character.
        box.setCursorPosition(box.shownLength());
        box.ensureVisible(box.cursorPosition());
    }
    // "line 0" to "line <count - 1>", one row each.
    void setLines(int count)
    {
        QStringList lines;
        for (int i = 0; i < count; ++i)
            lines << QStringLiteral("line %1").arg(i);
        // Lines are joined with CRLF, so that shown line i starts where lineStart(i) says.
        box.setText(lines.join(QStringLiteral("\r\n")));
    }
    // Walks the '\n' characters of the shown text. Past the last line, indexOf returns -1, so the
    // position falls back to 0.
    int lineStart(int line) const
    {
        const QString shown = box.shownText();
        int at = 0;
        for (int i = 0; i < line; ++i)
            at = int(shown.indexOf(u'\n', at)) + 1;
        return at;
    }
    // The rows whole on screen, as a reader sees them.
    int wholeRows() const
    {
        int rows = 0;
        for (int i = 0; i < 1000; ++i) {
            const QRect r = box.characterRect(lineStart(box.verticalScrollBar()->value() + i));
            if (r.isEmpty() || r.bottom() >= box.viewport()->height())
                break;
            ++rows;
        }
        return rows;
    }
    QScrollBar* bar() const { return box.verticalScrollBar(); }
    HistoryBox box;
};

// A lone CR and a lone LF each count as a break. A CR that ends the text joins an LF that an
// append starts with, so "a\r" plus "\nb" shows a single break. text() still returns every
// character as given.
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
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("first line\nsecond line"));
    // Left with a selection collapses it, so no selection is left afterwards.
    QTest::keyClick(&box, Qt::Key_Left);
    EXPECT_FALSE(box.hasSelection());

    // Ctrl+A selects the shown text, with single '\n' breaks in place of the CRLFs.
    QTest::keyClick(&box, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(box.selectedText(), box.shownText());

    // Dragging over the second line from its start.
    const QRect second = box.characterRect(11);
    ASSERT_FALSE(second.isEmpty());
    // The press lands on that letter's left edge and the drag ends near the right edge on the same
    // row, so the break is not taken in.
    QTest::mousePress(box.viewport(), Qt::LeftButton, {}, second.center() - QPoint(second.width() / 2, 0));
    QTest::mouseMove(box.viewport(), QPoint(box.viewport()->width() - 2, second.center().y()));
    QTest::mouseRelease(box.viewport(), Qt::LeftButton, {},
                        QPoint(box.viewport()->width() - 2, second.center().y()));
    EXPECT_EQ(box.selectedText(), QStringLiteral("second line"));
}

TEST_F(HistoryBoxTest, ALongHistoryScrollsToItsLastLineAndReadsWhole)
{
    QString text = QStringLiteral("Bienvenue");
    for (int i = 1; i <= 32767; ++i)
        text += QStringLiteral("\r\n%1 est trop petit.").arg(i);
    box.setText(text);
    toEnd();
    // 32767 lines, one row each, give a scroll range past 32700 rows.
    EXPECT_GT(box.verticalScrollBar()->maximum(), 32700);
    EXPECT_EQ(box.verticalScrollBar()->value(), box.verticalScrollBar()->maximum());
    EXPECT_FALSE(box.characterRect(box.cursorPosition()).isEmpty()) << "the last line shows";
    EXPECT_TRUE(box.characterRect(0).isEmpty()) << "the first line is out of view";

    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&box);
    ASSERT_NE(accessible, nullptr);
    EXPECT_EQ(accessible->role(), QAccessible::EditableText);
    EXPECT_TRUE(accessible->state().multiLine);
    EXPECT_TRUE(accessible->state().readOnly);
    QAccessibleTextInterface* readable = accessible->textInterface();
    ASSERT_NE(readable, nullptr);
    EXPECT_EQ(readable->text(0, -1), box.shownText());
    EXPECT_EQ(readable->characterCount(), box.shownLength());
    EXPECT_EQ(readable->cursorPosition(), box.shownLength());
    // The accessible side selects in shown positions: characters 0 to 9 are "Bienvenue".
    readable->setSelection(0, 0, 9);
    EXPECT_EQ(box.selectedText(), QStringLiteral("Bienvenue"));
    // Pieces across line breaks read as the whole text does.
    const QString whole = box.shownText();
    // (9, 10) is the break itself and (10, 10) is empty. A to of -1 means up to the end, which mid
    // gets as a length of -1.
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
    // Position 6 is the first character of the long line, after "short" and its break. Its last
    // character must sit lower and still inside the viewport.
    const QRect first = box.characterRect(6);
    const QRect last = box.characterRect(box.shownLength() - 1);
    ASSERT_FALSE(last.isEmpty());
    EXPECT_GT(last.top(), first.isEmpty() ? 0 : first.top()) << "wrapped onto further rows";
    EXPECT_LE(last.bottom(), box.viewport()->height());
}

TEST_F(HistoryBoxTest, KeysMoveTheCaretAndTheViewAsAReadOnlyTextDoes)
{
    setLines(100);
    const int page = wholeRows();
    ASSERT_GT(page, 2);
    const int last = 99;
    const int lastTop = 100 - page;
    const int end = box.shownLength();
    // Where the caret and the view start, the key, where they end; -1: where it started.
    struct Case {
        const char* what;
        int caretLine, top;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int caret, anchor, topAfter;
    } cases[] = {
        {"PageDown moves the view a page, the caret keeps its row on screen", 0, 0, Qt::Key_PageDown, {},
         lineStart(page), -1, page},
        {"PageUp back", page, page, Qt::Key_PageUp, {}, 0, -1, 0},
        {"PageDown from the middle of the screen", 2, 0, Qt::Key_PageDown, {}, lineStart(page + 2), -1, page},
        {"Shift+PageDown selects the page", 0, 0, Qt::Key_PageDown, Qt::ShiftModifier, lineStart(page), 0,
         page},
        {"PageDown where the view cannot move goes to the last row", lastTop, lastTop, Qt::Key_PageDown, {},
         lineStart(last), -1, lastTop},
        {"PageUp at the top goes to the first row", 3, 0, Qt::Key_PageUp, {}, 0, -1, 0},
        {"Space pages the view, not the caret", 1, 0, Qt::Key_Space, {}, lineStart(1), -1, page},
        {"Shift+Space pages back", 1, page, Qt::Key_Space, Qt::ShiftModifier, lineStart(1), -1, 0},
        {"Ctrl+End goes to the very end", 0, 0, Qt::Key_End, Qt::ControlModifier, end, -1, lastTop},
        {"Ctrl+Shift+End selects to the very end", 98, lastTop, Qt::Key_End,
         Qt::ControlModifier | Qt::ShiftModifier, end, lineStart(98), lastTop},
        {"Ctrl+Home goes to the very start", 50, 45, Qt::Key_Home, Qt::ControlModifier, 0, -1, 0},
        {"Down past the last row goes to the end", last, lastTop, Qt::Key_Down, {}, end, -1, lastTop},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The caret is set before the bar, so that the case's top is the one in force when the key
        // arrives.
        box.setCursorPosition(lineStart(c.caretLine));
        bar()->setValue(c.top);
        QTest::keyClick(&box, c.key, c.modifiers);
        EXPECT_EQ(box.cursorPosition(), c.caret);
        // An anchor of -1 means no selection is expected, so selectionStart and selectionEnd both
        // equal the caret.
        EXPECT_EQ(box.selectionStart(), std::min(c.caret, c.anchor < 0 ? c.caret : c.anchor));
        EXPECT_EQ(box.selectionEnd(), std::max(c.caret, c.anchor < 0 ? c.caret : c.anchor));
        EXPECT_EQ(bar()->value(), c.topAfter);
    }
}

TEST_F(HistoryBoxTest, LeftAndRightGoTheWayTheLineReadsOnScreen)
{
    const QString hebrew = QStringLiteral("\u05e9\u05dc\u05d5\u05dd \u05e2\u05d5\u05dc\u05dd");
    box.setText(QStringLiteral("abc def\r\n") + hebrew + QStringLiteral("\r\nghi"));
    // The line "abc def" is 7 characters plus one break. In the right-to-left line, h + 4 is the
    // space between its two words and h + 9 is its end.
    const int h = 8;  // where the Hebrew line starts
    struct Case {
        int from;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int to;
    } cases[] = {
        {1, Qt::Key_Left, {}, 0},
        {1, Qt::Key_Right, {}, 2},
        {h + 1, Qt::Key_Left, {}, h + 2},
        {h + 1, Qt::Key_Right, {}, h},
        {h, Qt::Key_Left, Qt::ControlModifier, h + 4},
        {h + 9, Qt::Key_Right, Qt::ControlModifier, h + 5},
        {h + 2, Qt::Key_Left, Qt::ShiftModifier, h + 3},
    };
    for (const Case& c : cases) {
        const std::unique_ptr<char[]> key(QTest::toString(c.key));
        SCOPED_TRACE(testing::Message() << c.from << " " << key.get());
        box.setCursorPosition(c.from);
        // The caret's left edge is taken before the key, so the check below sees which way it
        // moved on screen.
        const int x = box.characterRect(c.from).left();
        QTest::keyClick(&box, c.key, c.modifiers);
        EXPECT_EQ(box.cursorPosition(), c.to);
        // On screen: the caret's character edge moved the way of the arrow.
        const QRect moved = box.characterRect(c.to);
        // In the Hebrew line, Left raises the position (h + 1 becomes h + 2) while the edge still
        // moves left on screen.
        if (c.key == Qt::Key_Left)
            EXPECT_LT(moved.left(), x);
        else
            EXPECT_GT(moved.left(), x);
    }
}

TEST_F(HistoryBoxTest, AWrappedLineTallerThanTheBoxReadsToItsEnd)
{
    // Forty copies of the phrase make one line that wraps into more rows than the box can show.
    const QString words = QStringLiteral("a rather long line of words that cannot fit the box ").repeated(40);
    box.setText(QStringLiteral("short\r\n") + words + QStringLiteral("\r\nafter"));
    const int longStart = 6;
    const int longEnd = longStart + int(words.size());
    // Scrolling through the whole range shows every character of the long line.
    QList<int> unseen;
    for (int at = longStart; at < longEnd; at += 7)
        unseen << at;
    // Tries each top row in turn and drops every sampled character that is whole on screen; the
    // scan stops early once all have been seen.
    for (int top = 0; top <= bar()->maximum() && !unseen.isEmpty(); ++top) {
        bar()->setValue(top);
        unseen.removeIf([this](int at) {
            const QRect r = box.characterRect(at);
            return !r.isEmpty() && r.bottom() < box.viewport()->height();
        });
    }
    EXPECT_TRUE(unseen.isEmpty()) << unseen.size() << " never shown, the first at " << unseen.value(0);

    // The keyboard walks its rows with the view following the caret.
    box.setCursorPosition(longStart);
    bar()->setValue(0);
    // Down walks the wrapped rows one at a time. The caret's row must be whole on screen after
    // each key, and 60 keys bound the walk.
    for (int row = 0; row < 60 && box.cursorPosition() < longEnd; ++row) {
        QTest::keyClick(&box, Qt::Key_Down);
        const QRect caret = box.characterRect(box.cursorPosition());
        ASSERT_FALSE(caret.isEmpty()) << "row " << row;
        ASSERT_LT(caret.bottom(), box.viewport()->height()) << "row " << row;
    }
    EXPECT_GE(box.cursorPosition(), longEnd);

    // The wheel moves the view by rows, into the long line.
    bar()->setValue(0);
    // A delta of -120 is one notch toward the reader. The bar counts rows, so the view moves
    // wheelScrollLines rows into the long line rather than past it.
    QWheelEvent down(QPointF(10, 10), box.viewport()->mapToGlobal(QPointF(10, 10)), QPoint(),
                     QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(box.viewport(), &down);
    EXPECT_EQ(bar()->value(), QApplication::wheelScrollLines());
    EXPECT_TRUE(box.characterRect(longStart).isEmpty()) << "its first row went up";
    // The character at the box's top-left shows which row is now at the top.
    const int top = box.positionAt(QPoint(10, 6));
    EXPECT_GT(top, longStart);
    EXPECT_LT(top, longEnd);
}

TEST_F(HistoryBoxTest, MouseClicksSelectWordsAndLines)
{
    box.setText(QStringLiteral("first line\r\nsecond line\r\nthird"));
    struct Case {
        const char* what;
        int at;
        int clicks;
        QString selected;
    } cases[] = {
        {"double-click: the word", 14, 2, QStringLiteral("second")},
        {"triple-click: the line and its break", 14, 3, QStringLiteral("second line\n")},
        {"triple-click on the last line: the line", 26, 3, QStringLiteral("third")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        box.setCursorPosition(0);
        const QPoint point = box.characterRect(c.at).center();
        QTest::mouseClick(box.viewport(), Qt::LeftButton, {}, point);
        QTest::mouseDClick(box.viewport(), Qt::LeftButton, {}, point);
        // A third click at the same point, right after the double-click, counts as a triple click
        // and selects the line.
        if (c.clicks == 3)
            QTest::mouseClick(box.viewport(), Qt::LeftButton, {}, point);
        EXPECT_EQ(box.selectedText(), c.selected);
        // Far from the last click, the next click is a plain click again.
        QTest::mouseClick(box.viewport(), Qt::LeftButton, {}, box.characterRect(0).center());
    }
}

TEST_F(HistoryBoxTest, ADragHeldBelowTheBoxKeepsScrollingAndSelecting)
{
    setLines(100);
    QTest::mousePress(box.viewport(), Qt::LeftButton, {}, box.characterRect(0).center());
    // The pointer is held 30 pixels below the viewport, with no moves after this one.
    const QPoint below(20, box.viewport()->height() + 30);
    QTest::mouseMove(box.viewport(), below);
    // No further move: the view goes on by itself, the selection with it.
    QSignalSpy scrolled(bar(), &QScrollBar::valueChanged);
    for (int step = 0; step < 5; ++step)
        ASSERT_TRUE(scrolled.count() > step || scrolled.wait(5000)) << "step " << step;
    EXPECT_GE(box.cursorPosition(), lineStart(bar()->value() + wholeRows()) - 1)
        << "the selection reaches the row below the box";
    QTest::mouseRelease(box.viewport(), Qt::LeftButton, {}, below);
    // The anchor stays where the press was, so the selection still starts at 0 after the release.
    EXPECT_EQ(box.selectionStart(), 0);
}

// Held one pixel past an edge, the view scrolls that way by itself; one pixel short of
// it, the drag only selects (ADragHeldBelowTheBoxKeepsScrollingAndSelecting goes far out).
TEST_F(HistoryBoxTest, ADragOnePixelPastAnEdgeScrolls)
{
    setLines(100);
    struct Case {
        const char* what;
        int top;      // the first row shown before the drag
        int pastBy;   // the pointer's distance past the edge: 1 is just outside
        int direction;
    } cases[] = {
        {"one pixel below the bottom", 0, 1, 1},
        {"one pixel above the top", 50, 1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        bar()->setValue(c.top);
        const int height = box.viewport()->height();
        const QPoint inside(20, height / 2);
        QTest::mousePress(box.viewport(), Qt::LeftButton, {}, inside);
        // height - 1 is the last pixel row inside the viewport, so height - 1 + pastBy is the
        // first row outside. Above the top, -1 is the first row outside.
        const QPoint past(20, c.direction > 0 ? height - 1 + c.pastBy : -c.pastBy);
        QSignalSpy scrolled(bar(), &QScrollBar::valueChanged);
        QTest::mouseMove(box.viewport(), past);
        EXPECT_TRUE(scrolled.count() > 0 || scrolled.wait(5000));
        // The bar must have moved, and in the case's direction.
        EXPECT_EQ(bar()->value() > c.top ? 1 : -1, c.direction);
        QTest::mouseRelease(box.viewport(), Qt::LeftButton, {}, past);
    }
}

TEST_F(HistoryBoxTest, TheContextMenuSpeaksTheLanguageAndOpensAtTheCaretFromTheKeyboard)
{
    QTranslator french;
    // The box's menu uses Qt's own texts, so installing Qt's French catalogue is enough to
    // translate it.
    ASSERT_TRUE(french.load(QStringLiteral("qtbase_fr"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)));
    QCoreApplication::installTranslator(&french);
    const QString copyText = QCoreApplication::translate("QWidgetTextControl", "&Copy");
    const QString allText = QCoreApplication::translate("QWidgetTextControl", "Select All");
    ASSERT_NE(copyText, QStringLiteral("&Copy")) << "Qt's French texts";

    QApplication::setActiveWindow(&box);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&box));
    setLines(20);
    box.setCursorPosition(lineStart(4) + 3);
    const auto openMenu = [this](QObject* target, QContextMenuEvent::Reason reason, QPoint at) {
        QContextMenuEvent event(reason, at, at);
        QApplication::sendEvent(target, &event);
        return qobject_cast<QMenu*>(QApplication::activePopupWidget());
    };
    // The Menu key: Qt asks the focused widget where its caret is.
    QMenu* menu = openMenu(box.windowHandle(), QContextMenuEvent::Keyboard, QPoint());
    ASSERT_NE(menu, nullptr);
    QStringList texts;
    for (QAction* action : menu->actions()) {
        if (!action->isSeparator())
            texts << action->text();
    }
    // Separators are skipped, and the two remaining items must be exactly Copy and Select All, in
    // that order.
    EXPECT_EQ(texts, (QStringList{copyText, allText}));
    const QRect caret = box.characterRect(box.cursorPosition());
    const QPoint caretOnScreen = box.viewport()->mapToGlobal(caret.center());
    // The menu's corner must lie within one caret height, measured as the Manhattan distance, of
    // the caret's centre on screen.
    EXPECT_LE((menu->geometry().topLeft() - caretOnScreen).manhattanLength(), caret.height());
    menu->close();
    // Removes the translator so that later tests see the untranslated texts.
    QCoreApplication::removeTranslator(&french);
}

// Each item chosen from the menu with the mouse does its own deed, on a part of a line.
TEST_F(HistoryBoxTest, EachContextMenuItemDoesWhatItSays)
{
    // The window must be active for the menu to pop up and take the click.
    QApplication::setActiveWindow(&box);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&box));
    box.setText(QStringLiteral("first line\r\nsecond line"));
    const QString part = QStringLiteral("second");
    struct Case {
        const char* item;
        QString clipboard;  // after the choice
        QString selected;
    } cases[] = {
        {"&Copy", part, part},
        {"Select All", QStringLiteral("untouched"), QStringLiteral("first line\nsecond line")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        QApplication::clipboard()->setText(QStringLiteral("untouched"));
        box.setCursorPosition(11);
        // Passing true keeps the anchor at 11, so that 11 to 17 is selected: "second".
        box.setCursorPosition(11 + int(part.size()), true);
        ASSERT_EQ(box.selectedText(), part);
        // The right-click lands on character 12, inside the selection, so the menu opens with
        // "second" still selected.
        const QPoint at = box.viewport()->mapToGlobal(box.characterRect(12).center());
        QContextMenuEvent event(QContextMenuEvent::Mouse, box.viewport()->mapFromGlobal(at), at);
        QApplication::sendEvent(box.viewport(), &event);
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        QAction* chosen = nullptr;
        for (QAction* action : menu->actions()) {
            // Items are matched by their translated text; with no translator installed, translate
            // returns the source text.
            if (action->text() == QCoreApplication::translate("QWidgetTextControl", c.item))
                chosen = action;
        }
        ASSERT_NE(chosen, nullptr);
        ASSERT_TRUE(chosen->isEnabled());
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(chosen).center());
        EXPECT_TRUE(QTest::qWaitFor([] { return QApplication::activePopupWidget() == nullptr; }, 5000));
        // Copy puts the selected part on the clipboard. Select All leaves the clipboard alone and
        // selects everything.
        EXPECT_EQ(QApplication::clipboard()->text().toStdString(), c.clipboard.toStdString());
        EXPECT_EQ(box.selectedText().toStdString(), c.selected.toStdString());
    }
}

TEST_F(HistoryBoxTest, TheCaretBlinksWhileTheBoxHasTheFocus)
{
    if (QApplication::cursorFlashTime() <= 0)
        GTEST_SKIP() << "this desktop's caret does not blink";
    QApplication::setActiveWindow(&box);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&box));
    box.setText(QStringLiteral("some text"));
    box.setCursorPosition(4);
    // Grabs the viewport with the caret drawn, then waits for a grab that differs and then for one
    // that matches it again.
    const QImage shown = box.viewport()->grab().toImage();
    EXPECT_TRUE(QTest::qWaitFor([&] { return box.viewport()->grab().toImage() != shown; }, 5000))
        << "the caret went out";
    EXPECT_TRUE(QTest::qWaitFor([&] { return box.viewport()->grab().toImage() == shown; }, 5000))
        << "and came back";
}

TEST_F(HistoryBoxTest, CtrlAndTheWheelZoomTheText)
{
    setLines(100);
    bar()->setValue(10);
    const qreal size = box.font().pointSizeF();
    ASSERT_GT(size, 2);
    // Each 120 of delta with Ctrl held is one point of font size. 120 adds 1, 240 adds 2 more, and
    // -360 takes all 3 back.
    const auto wheel = [this](int delta) {
        QWheelEvent event(QPointF(10, 10), box.viewport()->mapToGlobal(QPointF(10, 10)), QPoint(),
                          QPoint(0, delta), Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(box.viewport(), &event);
    };
    const int rows = wholeRows();
    wheel(120);
    EXPECT_EQ(box.font().pointSizeF(), size + 1);
    wheel(240);
    EXPECT_EQ(box.font().pointSizeF(), size + 3);
    EXPECT_LT(wholeRows(), rows) << "larger rows, fewer on screen";
    EXPECT_FALSE(box.characterRect(lineStart(10)).isEmpty()) << "the top line stays";
    wheel(-360);
    EXPECT_EQ(box.font().pointSizeF(), size);
    EXPECT_EQ(wholeRows(), rows);
}

TEST_F(HistoryBoxTest, ScreenReadersGetTheFont)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSize(13);
    font.setItalic(true);
    box.setFont(font);
    box.setText(QStringLiteral("one\r\ntwo"));
    QAccessibleTextInterface* readable = QAccessible::queryAccessibleInterface(&box)->textInterface();
    ASSERT_NE(readable, nullptr);
    int start = -1;
    int end = -1;
    // Position 5 falls in "two". The text shows as "one\ntwo" in a single font, so the run covers
    // the whole of 0 to 7.
    const QString attributes = readable->attributes(5, &start, &end);
    EXPECT_EQ(start, 0);
    EXPECT_EQ(end, 7);
    for (const char* expected : {"font-family:\"DejaVu Sans\";", "font-size:13pt;", "font-style:italic;",
                                 "font-weight:normal;"}) {
        EXPECT_TRUE(attributes.contains(QLatin1String(expected))) << expected << " in " << attributes.toStdString();
    }
}

// A family name holding the separators of the attribute text goes through escaped
// with a backslash, so that a screen reader reads the whole name back.
TEST_F(HistoryBoxTest, ScreenReadersGetAFontFamilyWithSeparatorsWhole)
{
    struct Case {
        QString family;
        QString attribute;
    } cases[] = {
        {QStringLiteral("Plain Sans"), QStringLiteral("font-family:\"Plain Sans\";")},
        {QStringLiteral("A;B:C,D=E"), QStringLiteral("font-family:\"A\\;B\\:C\\,D\\=E\";")},
        {QStringLiteral("Say \"hi\""), QStringLiteral("font-family:\"Say \\\"hi\\\"\";")},
        // The escape itself first: its own backslashes are not escaped twice.
        {QStringLiteral("Back\\;slash"), QStringLiteral("font-family:\"Back\\\\\\;slash\";")},
    };
    box.setText(QStringLiteral("one"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.family.toStdString());
        QFont font = box.font();
        font.setFamilies({c.family});
        box.setFont(font);
        // The interface is fetched again after each setFont, so that its attributes describe the
        // new family.
        QAccessibleTextInterface* readable = QAccessible::queryAccessibleInterface(&box)->textInterface();
        ASSERT_NE(readable, nullptr);
        int start = -1;
        int end = -1;
        const QString attributes = readable->attributes(1, &start, &end);
        EXPECT_TRUE(attributes.contains(c.attribute)) << attributes.toStdString();
    }
}

// A width or a font that changes lays the rows out anew: they read as in a box that
// had that width and font from the start.
TEST_F(HistoryBoxTest, RowsWrapAgainAfterTheWidthOrTheZoomChanges)
{
    const QString text = QStringLiteral("short\r\n")
                         + QStringLiteral("a rather long line of words that wraps in the box ").repeated(6)
                         + QStringLiteral("\r\nend");
    // A taller box leaves room for every row, so the comparison below covers the whole text.
    box.resize(297, 400);
    box.setText(text);
    const auto wheel = [this](int delta) {
        QWheelEvent event(QPointF(10, 10), box.viewport()->mapToGlobal(QPointF(10, 10)), QPoint(),
                          QPoint(0, delta), Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(box.viewport(), &event);
    };
    struct Case {
        const char* what;
        std::function<void()> change;
    } cases[] = {
        {"narrower", [this] { box.resize(180, 400); }},
        {"wider", [this] { box.resize(420, 400); }},
        {"zoomed in", [&wheel] { wheel(240); }},
        {"zoomed out", [&wheel] { wheel(-360); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        box.setCursorPosition(0);
        bar()->setValue(0);
        // Read once before the change, so that the old rows are laid out.
        for (int at = 0; at < box.shownLength(); at += 5)
            box.characterRect(at);
        c.change();
        // A fresh box given the same font, size and text serves as the layout the changed box must
        // match.
        HistoryBox fresh;
        fresh.setFont(box.font());
        fresh.resize(box.size());
        fresh.show();
        fresh.setText(text);
        fresh.setCursorPosition(0);
        fresh.verticalScrollBar()->setValue(0);
        ASSERT_EQ(fresh.viewport()->width(), box.viewport()->width());
        int differ = 0;
        for (int at = 0; at < box.shownLength(); at += 5) {
            const QRect shown = box.characterRect(at);
            const QRect expected = fresh.characterRect(at);
            // Every differing character is counted, but only the first is described, so that one
            // fault does not flood the output.
            if (shown != expected && differ++ == 0) {
                ADD_FAILURE() << "character " << at << " at " << shown.x() << "," << shown.y() << " "
                              << shown.width() << "x" << shown.height() << " instead of " << expected.x()
                              << "," << expected.y() << " " << expected.width() << "x" << expected.height();
            }
        }
        EXPECT_EQ(differ, 0);
        // The scroll range must match too, so that the row count was redone and not only the row
        // positions.
        EXPECT_EQ(bar()->maximum(), fresh.verticalScrollBar()->maximum());
    }
}

TEST_F(HistoryBoxTest, EverySelectionReachesThePrimarySelection)
{
    // Run again under X11 by its own test: the offscreen platform has no selection.
    if (QGuiApplication::platformName() == QLatin1String("offscreen"))
        GTEST_SKIP() << "the offscreen platform has no primary selection";
    QClipboard* clipboard = QApplication::clipboard();
    ASSERT_TRUE(clipboard->supportsSelection());
    box.setText(QStringLiteral("first line\r\nsecond line"));
    struct Case {
        const char* what;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        QString selected;
    } cases[] = {
        {"Shift+End", Qt::Key_End, Qt::ShiftModifier, QStringLiteral("first line")},
        {"Shift+Down", Qt::Key_Down, Qt::ShiftModifier, QStringLiteral("first line\n")},
        {"Ctrl+Shift+Right", Qt::Key_Right, Qt::ControlModifier | Qt::ShiftModifier, QStringLiteral("first")},
        {"Ctrl+A", Qt::Key_A, Qt::ControlModifier, QStringLiteral("first line\nsecond line")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A preset value shows whether the key changed the primary selection at all.
        clipboard->setText(QStringLiteral("before"), QClipboard::Selection);
        box.setCursorPosition(0);
        QTest::keyClick(&box, c.key, c.modifiers);
        EXPECT_EQ(clipboard->text(QClipboard::Selection), c.selected);
    }
}

TEST_F(HistoryBoxTest, ALineOfTensOfThousandsOfCharactersReadsWhole)
{
    // Laid out in parts, the line must still show every character once, in order,
    // and scroll, select and grow as a short one does.
    const QString line = QStringLiteral("12345 est trop petit. ").repeated(1500) + QStringLiteral("fin");
    box.setText(QStringLiteral("avant\r\n") + line);
    const int first = 6;
    const int last = first + int(line.size()) - 1;
    toEnd();
    const QRect end = box.characterRect(last);
    ASSERT_FALSE(end.isEmpty()) << "the end shows";
    EXPECT_LT(end.bottom(), box.viewport()->height());

    QList<int> unseen;
    for (int at = first; at <= last; at += 97)
        unseen << at;
    // Starting below any position lets the first row pass the order check.
    int previousTop = -1;
    for (int top = 0; top <= bar()->maximum() && !unseen.isEmpty(); ++top) {
        bar()->setValue(top);
        // Down the rows, the text goes on from where it was.
        const int topAt = box.positionAt(QPoint(2, 6));
        EXPECT_GE(topAt, previousTop) << "row " << top;
        previousTop = topAt;
        // Any character with a rect counts here, partial rows included, unlike the stricter check
        // in AWrappedLineTallerThanTheBoxReadsToItsEnd.
        unseen.removeIf([this](int at) { return !box.characterRect(at).isEmpty(); });
    }
    EXPECT_TRUE(unseen.isEmpty()) << unseen.size() << " never shown, the first at " << unseen.value(0);

    // Row by row with the keyboard from its start to its end.
    box.setCursorPosition(first);
    int rows = 0;
    // Each Down must move the caret forward; 5000 rows bound the walk should it stop short of the
    // end.
    while (box.cursorPosition() < last && rows < 5000) {
        const int before = box.cursorPosition();
        QTest::keyClick(&box, Qt::Key_Down);
        ASSERT_GT(box.cursorPosition(), before) << "row " << rows;
        ++rows;
    }
    EXPECT_GE(box.cursorPosition(), last);

    // Appending after the long line must leave it whole and put the new line after it, as the end
    // and Select All checks show.
    box.append(QStringLiteral("\r\nsuite"));
    QTest::keyClick(&box, Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(box.shownText().right(9), QStringLiteral("fin\nsuite"));
    EXPECT_FALSE(box.characterRect(box.shownLength() - 1).isEmpty());
    QTest::keyClick(&box, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(box.selectedText(), QStringLiteral("avant\n") + line + QStringLiteral("\nsuite"));
}

}  // namespace
}  // namespace quarlo
