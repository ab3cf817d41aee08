// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Vexa
#include "info/artwork.h"

#include <QDir>
#include <QImage>

namespace quarlo {
namespace {

struct Picture {
    QString path;
    QSize size;
};

// The pictures named `<stem>-<w>x<h>.png` or, for square ones, `<stem>-<side>.png`,
// with the size their names give.
QList<Picture> pictures(const QString& programFolder, const QString& stem)
{
    const QDir folder(QDir(programFolder).filePath(kPicturesFolder));
    const QString prefix = stem + u'-';
    const QString suffix = QStringLiteral(".png");
    QList<Picture> found;
    for (const QString& file : folder.entryList({prefix + u'*' + suffix}, QDir::Files)) {
        const QStringView size =
            QStringView(file).mid(prefix.size(), file.size() - prefix.size() - suffix.size());
        const qsizetype x = size.indexOf(u'x');
        bool wideOk = false;
        bool highOk = true;
        const int width = size.left(x).toInt(&wideOk);
        const int height = x < 0 ? width : size.mid(x + 1).toInt(&highOk);
        if (wideOk && highOk && width > 0 && height > 0)
            found.append({folder.filePath(file), QSize(width, height)});
    }
    return found;
}

}  // namespace

QIcon programIcon(const QString& programFolder)
{
    QIcon icon;
    for (const Picture& picture : pictures(programFolder, QStringLiteral("quarlo"))) {
        if (picture.size.width() <= kLargestWindowIcon)
            icon.addFile(picture.path, picture.size);
    }
    return icon;
}

QPixmap logoPicture(const QString& programFolder, QSize size, qreal pixelRatio)
{
    const QSize wanted = (QSizeF(size) * pixelRatio).toSize();
    const Picture* best = nullptr;
    const QList<Picture> logos = pictures(programFolder, QStringLiteral("logo"));
    for (const Picture& logo : logos) {
        const bool covers = logo.size.width() >= wanted.width() && logo.size.height() >= wanted.height();
        const bool bestCovers = best && best->size.width() >= wanted.width()
                                && best->size.height() >= wanted.height();
        // The smallest that covers the box; failing that, the largest.
        if (!best || (covers && (!bestCovers || logo.size.width() < best->size.width()))
            || (!covers && !bestCovers && logo.size.width() > best->size.width()))
            best = &logo;
    }
    if (!best)
        return {};
    QImage image(best->path);
    if (image.isNull())
        return {};
    if (image.size() != wanted)
        image = image.scaled(wanted, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QPixmap pixmap = QPixmap::fromImage(image);
    pixmap.setDevicePixelRatio(pixelRatio);
    return pixmap;
}

}  // namespace quarlo
