// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Vexa
#pragma once

#include <QLabel>
#include <QWidget>

namespace quarlo {

// The secondary windows: fixed-size tool windows with a small title bar and a close
// box, no minimize or maximize box, kept out of the task bar, and unloaded (deleted)
// when closed.
// Escape closes them as the close box does; `role` tells the window manager and
// session tools which window it is. A window made with a parent takes
// `secondaryParent(parent)` instead, so that its keys act in it alone.
void makeToolWindow(QWidget* window, QSize clientSize, const QString& role);

// The parent for a secondary window of `owner`: a hidden window of `owner`'s own.
// Qt keeps the keys of a tool window's parent window live while the tool window is
// active (Alt+F would open the owner's File menu); under this parent they are not,
// and the window manager still keeps the secondary window above `owner`.
// Null for a null `owner`.
QWidget* secondaryParent(QWidget* owner);

// Makes assistive technology report `window` as a dialog. Call it before the window
// first shows.
void presentAsDialog(QWidget* window);

// The size of `window` with its frame, at the size its layout gives it: the frame as
// far as the platform knows it before the window shows.
QSize frameSize(QWidget* window);

// Places `window`, at the size its layout gives it, in the middle of the screen that
// shows `owner`, and wholly on that screen when it fits.
void centreOnScreen(QWidget* window, const QWidget* owner);

// The top-left corner of `place` moved so that it shows whole on `area`; a place
// larger than `area` keeps its top-left corner on it.
QPoint keptOn(const QRect& area, const QRect& place);

// Where a window of `size` goes to be centred on `area` and whole on it.
QPoint centredIn(const QRect& area, QSize size);

// Shows `window` and brings it in front of the others, with the focus.
void bringForward(QWidget* window);

// A label that acts as a link: underlined, a pointing hand over it, and a click
// signal when the left button is released over it. Tab reaches it (it then shows a
// focus frame) and Enter or Space opens it, as a click does. Assistive technology
// sees a link, with a press action that opens it.
class LinkLabel : public QLabel {
    Q_OBJECT
public:
    explicit LinkLabel(QWidget* parent = nullptr);

Q_SIGNALS:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace quarlo
