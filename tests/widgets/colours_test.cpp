// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Vexa
#include "widgets/colours.h"
#include "support/fixtures.h"

#include <QPalette>
#include <QWidget>

#include <gtest/gtest.h>

namespace quarlo {
namespace {

// The contrast the accessibility guidelines ask of normal text (WCAG AA).
constexpr double kAA = 4.5;

// A control with the desktop's colours (the scores' tables, the history, the buttons)
// keeps its texts readable whether its window is active or not: some themes draw an
// inactive control's text a shade too faint.
TEST(DesktopColours, KeepTextsReadableInActiveAndInactiveControls)
{
    const struct {
        QPalette::ColorRole text, background;
    } pairs[] = {{QPalette::Text, QPalette::Base},
                 {QPalette::Text, QPalette::AlternateBase},
                 {QPalette::HighlightedText, QPalette::Highlight},
                 {QPalette::WindowText, QPalette::Window},
                 {QPalette::ButtonText, QPalette::Button}};
    test::forEachTheme([&pairs] {
        QWidget control;
        useDesktopColours(&control);
        const QPalette colours = control.palette();
        for (const auto group : {QPalette::Active, QPalette::Inactive}) {
            for (const auto& pair : pairs) {
                EXPECT_GE(contrastRatio(colours.color(group, pair.text),
                                        colours.color(group, pair.background)),
                          kAA)
                    << "group " << group << ", roles " << pair.text << " on " << pair.background;
            }
        }
    });
}

TEST(ReadableOn, KeepsAReadableColourAndShadesAnotherTheRightWay)
{
    const QColor light(239, 239, 239);
    const QColor dark(40, 40, 40);
    const QColor blue(48, 140, 198);
    EXPECT_EQ(readableOn(Qt::black, light), QColor(Qt::black));
    EXPECT_EQ(readableOn(Qt::white, dark), QColor(Qt::white));
    // Mid grey: only black text, not white, reads on it.
    for (const QColor& background : {light, dark, QColor(0, 128, 0), QColor(150, 150, 150)}) {
        const QColor shade = readableOn(blue, background);
        EXPECT_GE(contrastRatio(shade, background), kAA) << background.name().toStdString();
        EXPECT_NEAR(shade.hslHueF(), blue.hslHueF(), 0.02) << "the same hue";
    }
    EXPECT_NEAR(contrastRatio(Qt::black, Qt::white), 21.0, 1e-9);
    EXPECT_NEAR(contrastRatio(Qt::white, QColor(0, 128, 0)), 5.13, 0.01);
}

// Figures any contrast checker gives, for grey levels on both sides of the curve's bend.
TEST(ContrastRatio, GivesTheKnownFigures)
{
    const struct {
        QColor text;
        double ratio;
    } cases[] = {
        {QColor(0x76, 0x76, 0x76), 4.54},  // the lightest grey that reads on white
        {QColor(0x77, 0x77, 0x77), 4.48},
        {QColor(0x59, 0x59, 0x59), 7.00},
        {QColor(0x0a, 0x0a, 0x0a), 19.80},
        {QColor(255, 0, 0), 4.00},
        {QColor(0, 0, 255), 8.59},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.name().toStdString());
        EXPECT_NEAR(contrastRatio(c.text, Qt::white), c.ratio, 0.01);
        EXPECT_NEAR(contrastRatio(Qt::white, c.text), c.ratio, 0.01) << "either way round";
    }
}

}  // namespace
}  // namespace quarlo
