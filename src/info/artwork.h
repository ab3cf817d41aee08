// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Vexa
#pragma once

#include <QIcon>
#include <QPixmap>
#include <QSize>
#include <QString>

namespace quarlo {

// File names of the pictures in the program's folder.
inline const QString kIconFile = QStringLiteral("quarlo.svg");
inline const QString kLogoFile = QStringLiteral("logo.svg");

// The program's icon, drawn from the program folder's icon picture at the usual
// icon sizes. A missing or unreadable picture gives a null icon.
QIcon programIcon(const QString& programFolder);

// The logo stretched over `size` logical pixels, drawn sharp for a screen with
// `pixelRatio` device pixels per logical pixel. A missing or unreadable picture
// gives a null pixmap.
QPixmap logoPicture(const QString& programFolder, QSize size, qreal pixelRatio);

}  // namespace quarlo
