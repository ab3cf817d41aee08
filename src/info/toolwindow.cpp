// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Vexa
#include "info/toolwindow.h"

#include <QMouseEvent>
#include <QScreen>

namespace quarlo {

void makeToolWindow(QWidget* window, QSize clientSize)
{
    // CustomizeWindowHint keeps only the hints listed: a title and a close box, with no minimize
    // or maximize box.
    window->setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                           | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setFixedSize(clientSize);
}

void centreOnScreen(QWidget* window, const QWidget* owner)
{
    // Without an owner, the window's own screen is used.
    const QScreen* screen = owner ? owner->screen() : window->screen();
    QRect frame(QPoint(), window->size());
    // The available geometry leaves out panels, so a 400x300 window on a 1920x1040 area lands at
    // 760,370.
    frame.moveCenter(screen->availableGeometry().center());
    window->move(frame.topLeft());
}

void bringForward(QWidget* window)
{
    window->show();
    window->raise();
    window->activateWindow();
}

LinkLabel::LinkLabel(QWidget* parent)
    : QLabel(parent)
{
    QFont underlined = font();
    underlined.setUnderline(true);
    setFont(underlined);
    setCursor(Qt::PointingHandCursor);
}

void LinkLabel::mouseReleaseEvent(QMouseEvent* event)
{
    QLabel::mouseReleaseEvent(event);
    // The base handler runs first, and the click counts only if the left button comes up inside
    // the label, so dragging off cancels it.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        Q_EMIT clicked();
}

}  // namespace quarlo
