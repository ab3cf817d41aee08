// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Vexa
// Build tool: draws an SVG picture into PNG files of the sizes asked for, stretched
// over each, so that the program itself reads ready pixels and needs no SVG code.
// A name ending in ".rgba" gets the bare pixels instead: rows of straight R, G, B, A
// bytes, top to bottom, which the program takes without an image decoder.
// usage: svgtopng PICTURE.svg OUT.png|OUT.rgba WIDTH HEIGHT [OUT WIDTH HEIGHT]...
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <cstdio>

namespace {

bool saveRgba(const QImage& image, const QString& path)
{
    const QImage pixels = image.convertToFormat(QImage::Format_RGBA8888);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    for (int y = 0; y < pixels.height(); ++y) {
        const auto* row = reinterpret_cast<const char*>(pixels.constScanLine(y));
        if (file.write(row, qint64(pixels.width()) * 4) != qint64(pixels.width()) * 4)
            return false;
    }
    return file.flush();
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 5 || (argc - 2) % 3 != 0) {
        std::fprintf(stderr, "usage: %s PICTURE.svg OUT.png WIDTH HEIGHT...\n", argv[0]);
        return 2;
    }
    // Text in a picture needs the fonts, hence an application, but no screen.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QSvgRenderer picture(QString::fromLocal8Bit(argv[1]));
    if (!picture.isValid()) {
        std::fprintf(stderr, "%s: cannot read %s\n", argv[0], argv[1]);
        return 1;
    }
    picture.setAspectRatioMode(Qt::IgnoreAspectRatio);
    for (int i = 2; i + 2 < argc; i += 3) {
        QImage image(std::atoi(argv[i + 1]), std::atoi(argv[i + 2]),
                     QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        {
            QPainter painter(&image);
            painter.setRenderHint(QPainter::Antialiasing);
            picture.render(&painter, QRectF(image.rect()));
        }
        const QString out = QString::fromLocal8Bit(argv[i]);
        if (!(out.endsWith(QLatin1String(".rgba")) ? saveRgba(image, out) : image.save(out, "PNG"))) {
            std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[i]);
            return 1;
        }
    }
    return 0;
}
