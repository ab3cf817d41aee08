// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Vexa
#include "info/artwork.h"

#include "support/fixtures.h"

#include <QDir>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace quarlo {
namespace {

// The pictures drawn by the build beside the built program.
const QString kShipped = QStringLiteral(QUARLO_PROGRAM_DIR);

TEST(Artwork, TheIconComesInEveryWindowSize)
{
    const QIcon icon = programIcon(kShipped);
    ASSERT_FALSE(icon.isNull());
    const QList<QSize> sizes = icon.availableSizes();
    for (int side : {16, 24, 32, 48, 64}) {
        SCOPED_TRACE(side);
        EXPECT_TRUE(sizes.contains(QSize(side, side)));
    }
    // The larger ones are drawn for the desktop's icon theme, not sent with each window.
    for (int side : {128, 256}) {
        SCOPED_TRACE(side);
        EXPECT_TRUE(QFile::exists(QStringLiteral("%1/%2/quarlo-%3.png").arg(kShipped, kPicturesFolder).arg(side)));
        EXPECT_FALSE(sizes.contains(QSize(side, side)));
    }
    // Drawn, not blank: the middle of the icon is opaque; and pixel for pixel the
    // drawing of the PNG of its size (the colours in the right order).
    const QImage small = icon.pixmap(QSize(32, 32)).toImage();
    EXPECT_EQ(qAlpha(small.pixel(16, 16)), 255);
    // Compared premultiplied, as a window holds them.
    const QImage png = QImage(QStringLiteral("%1/%2/quarlo-32.png").arg(kShipped, kPicturesFolder))
                           .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QImage shown = small.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    ASSERT_EQ(png.size(), shown.size());
    for (int y = 0; y < png.height(); ++y) {
        for (int x = 0; x < png.width(); ++x)
            ASSERT_EQ(shown.pixel(x, y), png.pixel(x, y)) << x << "," << y;
    }
}

TEST(Artwork, TheLogoFillsTheBoxItIsGiven)
{
    for (qreal ratio : {1.0, 1.5, 2.0, 3.0}) {
        SCOPED_TRACE(ratio);
        const QPixmap logo = logoPicture(kShipped, QSize(150, 112), ratio);
        ASSERT_FALSE(logo.isNull());
        EXPECT_EQ(logo.deviceIndependentSize().toSize(), QSize(150, 112));
        EXPECT_EQ(logo.size(), (QSizeF(150, 112) * ratio).toSize());
        const QImage image = logo.toImage();
        // Stretched over the whole box: the picture reaches its edges.
        EXPECT_GT(qAlpha(image.pixel(image.width() / 2, 2)), 0);
        EXPECT_GT(qAlpha(image.pixel(2, image.height() / 2)), 0);
    }
}

TEST(Artwork, MissingOrStrayPicturesGiveNothing)
{
    QTemporaryDir empty;
    EXPECT_TRUE(programIcon(empty.path()).isNull());
    EXPECT_TRUE(logoPicture(empty.path(), QSize(150, 112), 1.0).isNull());

    // Names without a size, pixels that do not fill the size named, a PNG where the
    // window icon takes bare pixels, and a logo that is no picture.
    QTemporaryDir stray;
    ASSERT_TRUE(QDir(stray.path()).mkdir(kPicturesFolder));
    const QDir pictures(QDir(stray.path()).filePath(kPicturesFolder));
    for (const char* name : {"quarlo-.rgba", "quarlo-big.rgba", "quarlo-0.rgba", "quarlo-16.rgba",
                             "quarlo-2.png", "logo-150x112.png"})
        test::writeFile(pictures.filePath(QString::fromLatin1(name)), "not a picture");
    EXPECT_TRUE(programIcon(stray.path()).isNull());
    EXPECT_TRUE(logoPicture(stray.path(), QSize(150, 112), 1.0).isNull());
}

}  // namespace
}  // namespace quarlo
