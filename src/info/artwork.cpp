// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Vexa
#include "info/artwork.h"

#include "failure/failure.h"
#include "util/fileio.h"

#include <QDir>
#include <QImage>

namespace quarlo {
namespace {

struct Picture {
    QString path;
    QSize size;
};

// The pictures named `<stem>-<w>x<h><suffix>` or, for square ones,
// `<stem>-<side><suffix>`, with the size their names give.
QList<Picture> pictures(const QString& programFolder, const QString& stem, const QString& suffix)
{
    const QDir folder(QDir(programFolder).filePath(kPicturesFolder));
    const QString prefix = stem + u'-';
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

// Bare pixels as the build drew them (rows of straight R, G, B, A bytes), read
// without an image decoder: looking up the decoder plugins alone took longer than
// all the rest of the icon. Nothing when the file does not hold exactly the pixels
// its name announces.
QPixmap barePixels(const Picture& picture)
{
    const qsizetype rowBytes = qsizetype(picture.size.width()) * 4;
    const qsizetype expected = rowBytes * picture.size.height();
    QByteArray bytes;
    try {
        bytes = readFile(picture.path, expected);
    } catch (const Failure&) {
        return {};
    }
    if (bytes.size() != expected)
        return {};
    const QImage image(reinterpret_cast<const uchar*>(bytes.constData()), picture.size.width(),
                       picture.size.height(), rowBytes, QImage::Format_RGBA8888);
    return QPixmap::fromImage(image);
}

}  // namespace

QIcon programIcon(const QString& programFolder)
{
    QIcon icon;
    for (const Picture& picture : pictures(programFolder, QStringLiteral("quarlo"), QStringLiteral(".rgba"))) {
        const QPixmap pixmap = barePixels(picture);
        if (!pixmap.isNull())
            icon.addPixmap(pixmap);
    }
    return icon;
}

QPixmap logoPicture(const QString& programFolder, QSize size, qreal pixelRatio)
{
    const QSize wanted = (QSizeF(size) * pixelRatio).toSize();
    const Picture* best = nullptr;
    const QList<Picture> logos = pictures(programFolder, QStringLiteral("logo"), QStringLiteral(".png"));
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
