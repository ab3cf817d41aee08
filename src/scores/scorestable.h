// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Vexa
#pragma once

#include <QString>

#include <initializer_list>

class QLabel;
class QTableWidget;
class QWidget;

namespace quarlo {

// The scores window's tables and labels: read-only, a row chosen whole, never
// scrolled.

QTableWidget* newTable(QWidget* parent, const char* name, int rows, int columns);
// A plain-text, word-wrapped label.
QLabel* newLabel(QWidget* parent, const char* name);
// Sets a cell: the first column left-aligned, the others right-aligned; screen readers
// read every cell but the first after its column header.
void setCell(QTableWidget* table, int row, int column, const QString& text, bool bold = false);
// The column headers, from the scores' texts of `keys`.
void setHeaders(QTableWidget* table, std::initializer_list<const char*> keys);
// Every column as wide as its widest text (bold too), every row shown: no scrolling.
void fitToContents(QTableWidget* table);
// A word-wrapped label as wide as `width`, as high as its text then needs.
void fitLabel(QLabel* label, int width);
// Tells screen readers which cell is current, as when it changes under the focus.
void announceCurrentCell(QTableWidget* table);

}  // namespace quarlo
