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
// session tools which window it is.
void makeToolWindow(QWidget* window, QSize clientSize, const QString& role);

// Makes assistive technology report `window` as a dialog. Call it before the window
// first shows.
void presentAsDialog(QWidget* window);

// Places `window` in the middle of the screen that shows `owner`.
void centreOnScreen(QWidget* window, const QWidget* owner);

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
