// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Vexa
#pragma once

#include <QIcon>
#include <QPixmap>
#include <QSize>
#include <QString>

namespace quarlo {

// The pictures lie ready drawn in this folder of the program's folder: the icon as
// "quarlo-<side>.png", one file per size, the window's own icon also as bare pixels,
// "quarlo-<side>.rgba", and the logo as "logo-<w>x<h>.png".
inline const QString kPicturesFolder = QStringLiteral("pictures");

// The window icon: every "quarlo-<side>.rgba" of the pictures (the build draws the
// small sizes only: each window hands all of them to the X server; larger ones come
// from the installed icon theme). A file that does not hold the pixels its name
// announces is left out; no picture gives a null icon.
QIcon programIcon(const QString& programFolder);

// The logo stretched over `size` logical pixels, sharp for a screen with
// `pixelRatio` device pixels per logical pixel: the smallest logo picture that
// covers it, scaled when its size is not the exact one. No readable picture gives a
// null pixmap.
QPixmap logoPicture(const QString& programFolder, QSize size, qreal pixelRatio);

}  // namespace quarlo
