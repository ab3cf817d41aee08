// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Vexa
#include "historybox/historyaccessible.h"

#include "historybox/historybox.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPalette>

namespace quarlo {
namespace {

QString rgb(const QColor& color)
{
    return QStringLiteral("rgb(%1,%2,%3)").arg(color.red()).arg(color.green()).arg(color.blue());
}

QString fontAttributes(const QFont& font, const QPalette& palette)
{
    // Takes the first family in the list, or the single family when the list is empty.
    QString family = font.families().value(0, font.family());
    // Each character that delimits the attribute string gets a backslash; the backslash itself is
    // handled first so that the escapes added later are not escaped again.
    for (QChar special : {u'\\', u':', u',', u'=', u';', u'"'})
        family.replace(special, QString(u'\\') + special);
    const QString style = font.style() == QFont::StyleItalic    ? QStringLiteral("italic")
                          : font.style() == QFont::StyleOblique ? QStringLiteral("oblique")
                                                                : QStringLiteral("normal");
    QString out = QStringLiteral("background-color:%1;color:%2;font-family:\"%3\";")
                      .arg(rgb(palette.color(QPalette::Base)), rgb(palette.color(QPalette::Text)), family);
    // A font sized in pixels reports a point size of -1, and then no size is given.
    if (font.pointSize() > 0)
        out += QStringLiteral("font-size:%1pt;").arg(font.pointSize());
    out += QStringLiteral("font-style:%1;font-weight:%2;text-align:left;text-position:baseline;")
               .arg(style, font.weight() > QFont::Normal ? QStringLiteral("bold") : QStringLiteral("normal"));
    return out;
}

// What a screen reader sees: an editable-text role that is read-only and multi-line,
// with the whole text, the caret, the selection and the font.
class HistoryAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit HistoryAccessible(HistoryBox* box)
        : QAccessibleWidget(box, QAccessible::EditableText)
    {
    }

    // The widget is always a HistoryBox, because only the factory below creates this interface.
    HistoryBox* box() const { return static_cast<HistoryBox*>(widget()); }

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        // Screen readers reach the text interface through this cast; every other interface type
        // falls through to the widget's.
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
        // The value is the whole shown text, with LF for each line break.
        if (t == QAccessible::Value)
            return box()->shownText();
        return QAccessibleWidget::text(t);
    }

    // The text interface.
    void selection(int index, int* start, int* end) const override
    {
        *start = *end = 0;
        // A box has at most one selection, index 0; any other index, or no selection at all, reads
        // as the empty range 0..0.
        if (index == 0 && box()->hasSelection()) {
            *start = box()->selectionStart();
            *end = box()->selectionEnd();
        }
    }
    int selectionCount() const override { return box()->hasSelection() ? 1 : 0; }
    void addSelection(int start, int end) override { setSelection(0, start, end); }
    void removeSelection(int index) override
    {
        // Setting the caret where it already is, without keeping the anchor, collapses the
        // selection.
        if (index == 0)
            box()->setCursorPosition(box()->cursorPosition());
    }
    void setSelection(int index, int start, int end) override
    {
        if (index != 0)
            return;
        // The anchor goes to start, then the caret moves to end keeping the anchor, so the caret
        // ends up at end.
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
        // An empty rect means the character's row is off screen, and it is returned empty rather
        // than mapped.
        if (inViewport.isEmpty())
            return {};
        // Screen coordinates are wanted, so the viewport-relative top-left is mapped to global.
        return QRect(box()->viewport()->mapToGlobal(inViewport.topLeft()), inViewport.size());
    }
    int offsetAtPoint(const QPoint& point) const override
    {
        return box()->positionAt(box()->viewport()->mapFromGlobal(point));
    }
    void scrollToSubstring(int start, int end) override
    {
        // Scrolling to end first and then to start leaves start's row showing when the range is
        // taller than the view.
        box()->ensureVisible(end);
        box()->ensureVisible(start);
    }
    QString attributes(int offset, int* startOffset, int* endOffset) const override
    {
        // One run over the whole text, in the box's font and colours, named as Qt's
        // own text widgets name them for the accessibility bridges.
        Q_UNUSED(offset);
        *startOffset = 0;
        *endOffset = characterCount();
        return fontAttributes(box()->font(), box()->palette());
    }
};

QAccessibleInterface* accessibleFactory(const QString& className, QObject* object)
{
    // Qt gives the class name with its namespace; any other class gets nullptr, so that other
    // factories or the default interface answer for it.
    if (className == QLatin1String("quarlo::HistoryBox") && object && object->isWidgetType())
        return new HistoryAccessible(static_cast<HistoryBox*>(object));
    return nullptr;
}

}  // namespace

void installHistoryAccessible()
{
    // A function-local static is initialised only once, even across threads, so the factory is
    // installed a single time however many boxes are built.
    static const bool installed = [] {
        QAccessible::installFactory(accessibleFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

}  // namespace quarlo
