// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Vexa
#include "scores/scorestable.h"

#include "widgets/colours.h"
#include "scores/scoretexts.h"

#include <QAccessible>
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>

#include <algorithm>

namespace quarlo {

QTableWidget* newTable(QWidget* parent, const char* name, int rows, int columns)
{
    auto* table = new QTableWidget(rows, columns, parent);
    table->setObjectName(QString::fromLatin1(name));
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setTabKeyNavigation(false);  // Tab moves on to the next control
    table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    table->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    table->verticalHeader()->hide();
    table->setWordWrap(false);
    useDesktopColours(table);
    return table;
}

QLabel* newLabel(QWidget* parent, const char* name)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    return label;
}

void setCell(QTableWidget* table, int row, int column, const QString& text, bool bold)
{
    auto* item = new QTableWidgetItem(text);
    // Screen readers read a row cell by cell: each after the first, which names the
    // row, says which column it is.
    const QTableWidgetItem* header = table->horizontalHeaderItem(column);
    if (column > 0 && header && !text.isEmpty())
        item->setData(Qt::AccessibleTextRole, header->text() + u' ' + text);
    item->setTextAlignment(column == 0 ? Qt::AlignLeft | Qt::AlignVCenter
                                       : Qt::AlignRight | Qt::AlignVCenter);
    if (bold) {
        QFont font = table->font();
        font.setBold(true);
        item->setFont(font);
    }
    table->setItem(row, column, item);
}

void setHeaders(QTableWidget* table, std::initializer_list<const char*> keys)
{
    QStringList headers;
    for (const char* key : keys)
        headers << scoreText(key);
    table->setHorizontalHeaderLabels(headers);
}

// Every column as wide as its widest text (bold too), every row shown: no scrolling.
void fitToContents(QTableWidget* table)
{
    QFont bold = table->font();
    bold.setBold(true);
    const QFontMetrics boldMetrics(bold);
    table->resizeColumnsToContents();
    table->resizeRowsToContents();
    const int frame = 2 * table->frameWidth();
    int width = frame, height = frame + table->horizontalHeader()->sizeHint().height();
    for (int c = 0; c < table->columnCount(); ++c) {
        int widest = table->columnWidth(c);
        for (int r = 0; r < table->rowCount(); ++r) {
            if (table->item(r, c))
                widest = std::max(widest, boldMetrics.horizontalAdvance(table->item(r, c)->text())
                                              + 2 * boldMetrics.averageCharWidth());
        }
        table->setColumnWidth(c, widest);
        width += widest;
    }
    for (int r = 0; r < table->rowCount(); ++r)
        height += table->rowHeight(r);
    table->setFixedSize(width, height);
}

// A word-wrapped label as wide as `width`, as high as its text then needs.
void fitLabel(QLabel* label, int width)
{
    label->setFixedWidth(width);
    label->setFixedHeight(label->heightForWidth(width));
}

// Tells screen readers which cell is current when a table gets the focus: Qt tells
// them only when the current cell changes while it has the focus.
void announceCurrentCell(QTableWidget* table)
{
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(table);
    if (!QAccessible::isActive() || !iface || !iface->tableInterface() || table->currentRow() < 0)
        return;
    QAccessibleInterface* cell = iface->tableInterface()->cellAt(table->currentRow(),
                                                                 std::max(0, table->currentColumn()));
    if (!cell)
        return;
    QAccessibleEvent event(table, QAccessible::Focus);
    event.setChild(iface->indexOfChild(cell));
    QAccessible::updateAccessibility(&event);
}


}  // namespace quarlo
