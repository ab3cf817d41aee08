// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Vexa
// Build tool: draws an SVG picture into PNG files of the sizes asked for, stretched
// over each, so that the program itself reads ready pixels and needs no SVG code.
// usage: svgtopng PICTURE.svg OUT.png WIDTH HEIGHT [OUT.png WIDTH HEIGHT]...
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <cstdio>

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
        if (!image.save(QString::fromLocal8Bit(argv[i]), "PNG")) {
            std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[i]);
            return 1;
        }
    }
    return 0;
}
