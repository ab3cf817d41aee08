// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Vexa
#include "info/artwork.h"

#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QSvgRenderer>

namespace quarlo {
namespace {

QPixmap render(QSvgRenderer& picture, QSize size, qreal pixelRatio)
{
    QPixmap pixmap(size * pixelRatio);
    pixmap.fill(Qt::transparent);
    {
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        picture.render(&painter, QRectF(QPointF(0, 0), pixmap.size()));
    }
    pixmap.setDevicePixelRatio(pixelRatio);
    return pixmap;
}

// A picture that is not there draws nothing, without the renderer's warning.
bool load(QSvgRenderer& picture, const QString& programFolder, const QString& name)
{
    const QString path = QDir(programFolder).filePath(name);
    return QFileInfo::exists(path) && picture.load(path);
}

}  // namespace

QIcon programIcon(const QString& programFolder)
{
    QSvgRenderer picture;
    QIcon icon;
    if (!load(picture, programFolder, kIconFile))
        return icon;
    for (int side : {16, 22, 24, 32, 48, 64, 128, 256})
        icon.addPixmap(render(picture, QSize(side, side), 1.0));
    return icon;
}

QPixmap logoPicture(const QString& programFolder, QSize size, qreal pixelRatio)
{
    QSvgRenderer picture;
    if (!load(picture, programFolder, kLogoFile))
        return {};
    picture.setAspectRatioMode(Qt::IgnoreAspectRatio);
    return render(picture, size, pixelRatio);
}

}  // namespace quarlo
