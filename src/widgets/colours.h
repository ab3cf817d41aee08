// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Vexa
#pragma once

#include <QColor>
#include <QPalette>

class QWidget;

namespace quarlo {

// The least contrast a text or control keeps against its background (WCAG AA).
inline constexpr double kReadableContrast = 4.5;

// The contrast ratio of two colours, from 1 (same) to 21 (black on white).
double contrastRatio(const QColor& a, const QColor& b);

// `wanted` when it reads well on `background`; otherwise the nearest shade of it,
// darker on a light background and lighter on a dark one, that does.
QColor readableOn(const QColor& wanted, const QColor& background,
                  double contrast = kReadableContrast);

// Gives `control`, which sits on a window of the game's own colour, the desktop's
// colours for every role, so that its frame, scroll bars and text follow the light
// or dark theme rather than the window.
void useDesktopColours(QWidget* control);

}  // namespace quarlo
