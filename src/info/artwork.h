// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Vexa
#pragma once

#include <QIcon>
#include <QPixmap>
#include <QSize>
#include <QString>

namespace quarlo {

// The pictures lie ready drawn in this folder of the program's folder: the icon as
// "quarlo-<side>.png", one file per size, and the logo as "logo-<w>x<h>.png".
inline const QString kPicturesFolder = QStringLiteral("pictures");

// Windows hand the X server their icon in every size it holds, each decoded at
// every start: above this side the desktop takes the installed theme's icon.
inline constexpr int kLargestWindowIcon = 64;

// The program's icon in every size found among the pictures, up to
// kLargestWindowIcon. The files are read only when a size is asked for. No picture
// gives a null icon.
QIcon programIcon(const QString& programFolder);

// The logo stretched over `size` logical pixels, sharp for a screen with
// `pixelRatio` device pixels per logical pixel: the smallest logo picture that
// covers it, scaled when its size is not the exact one. No readable picture gives a
// null pixmap.
QPixmap logoPicture(const QString& programFolder, QSize size, qreal pixelRatio);

}  // namespace quarlo
