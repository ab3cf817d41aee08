// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Vexa
#include "info/artwork.h"

#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace quarlo {
namespace {

const QString kShipped = QStringLiteral(QUARLO_SOURCE_DATA_DIR);

TEST(Artwork, TheIconComesInEveryUsualSize)
{
    const QIcon icon = programIcon(kShipped);
    ASSERT_FALSE(icon.isNull());
    const QList<QSize> sizes = icon.availableSizes();
    for (int side : {16, 32, 48, 256}) {
        SCOPED_TRACE(side);
        EXPECT_TRUE(sizes.contains(QSize(side, side)));
    }
    // Drawn, not blank: the middle of the icon is opaque.
    const QImage small = icon.pixmap(QSize(32, 32)).toImage();
    EXPECT_EQ(qAlpha(small.pixel(16, 16)), 255);
}

TEST(Artwork, TheLogoFillsTheBoxItIsGiven)
{
    for (qreal ratio : {1.0, 2.0}) {
        SCOPED_TRACE(ratio);
        const QPixmap logo = logoPicture(kShipped, QSize(150, 112), ratio);
        ASSERT_FALSE(logo.isNull());
        EXPECT_EQ(logo.deviceIndependentSize().toSize(), QSize(150, 112));
        EXPECT_EQ(logo.size(), QSize(150, 112) * ratio);
        const QImage image = logo.toImage();
        // Stretched over the whole box: the picture reaches its edges.
        EXPECT_GT(qAlpha(image.pixel(image.width() / 2, 2)), 0);
        EXPECT_GT(qAlpha(image.pixel(2, image.height() / 2)), 0);
    }
}

TEST(Artwork, MissingPicturesGiveNothing)
{
    QTemporaryDir empty;
    EXPECT_TRUE(programIcon(empty.path()).isNull());
    EXPECT_TRUE(logoPicture(empty.path(), QSize(150, 112), 1.0).isNull());
}

}  // namespace
}  // namespace quarlo
