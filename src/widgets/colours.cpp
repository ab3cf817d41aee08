// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Vexa
#include "widgets/colours.h"

#include <QApplication>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <utility>

namespace quarlo {
namespace {

double luminance(const QColor& c)
{
    // Converts an sRGB channel in 0..1 to linear light before weighting. For example, 0.5 becomes
    // about 0.214.
    auto linear = [](double v) {
        return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    // White gives 1.0 and black gives 0.0; green weighs most.
    return 0.2126 * linear(c.redF()) + 0.7152 * linear(c.greenF()) + 0.0722 * linear(c.blueF());
}

}  // namespace

double contrastRatio(const QColor& a, const QColor& b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    // The 0.05 added to both keeps the ratio finite. For example, white on black gives 1.05/0.05 =
    // 21, and equal colours give 1.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor readableOn(const QColor& wanted, const QColor& background, double contrast)
{
    if (contrastRatio(wanted, background) >= contrast)
        return wanted;
    // A background brighter than 0.18 luminance pushes the text toward black, a dimmer one toward
    // white.
    const bool darker = luminance(background) > 0.18;
    QColor shade = wanted.toHsl();
    // Lightness in steps of 1/100 towards black or white keeps the hue.
    for (int step = 0; step < 100; ++step) {
        // Clamping holds lightness within 0..1. Once it reaches the end, the later steps change
        // nothing and the loop runs out.
        const float l = std::clamp(shade.lightnessF() + (darker ? -0.01f : 0.01f), 0.0f, 1.0f);
        shade.setHslF(shade.hslHueF(), shade.hslSaturationF(), l);
        if (contrastRatio(shade, background) >= contrast)
            return shade.toRgb();
    }
    // With the default 4.5, black on a background just above 0.18 reaches (0.18+0.05)/0.05 = 4.6,
    // and white on one at 0.18 reaches 1.05/0.23 ≈ 4.57.
    return darker ? QColor(Qt::black) : QColor(Qt::white);
}

void useDesktopColours(QWidget* control)
{
    const QPalette desktop = QApplication::palette(control);
    QPalette own;
    for (int g = 0; g < QPalette::NColorGroups; ++g) {
        for (int r = 0; r < QPalette::NColorRoles; ++r) {
            const auto group = QPalette::ColorGroup(g);
            const auto role = QPalette::ColorRole(r);
            // Setting every brush explicitly marks each role as the widget's own, so none is
            // inherited from the green parent window.
            own.setBrush(group, role, desktop.brush(group, role));
        }
    }
    // Some themes draw texts a shade too faint, most of all in an inactive window
    // (a dark theme's grey on grey): each text keeps a readable contrast.
    static constexpr std::pair<QPalette::ColorRole, QPalette::ColorRole> kTextOn[] = {
        {QPalette::Text, QPalette::Base},
        {QPalette::Text, QPalette::AlternateBase},
        {QPalette::HighlightedText, QPalette::Highlight},
        {QPalette::WindowText, QPalette::Window},
        {QPalette::ButtonText, QPalette::Button}};
    // Disabled texts keep the desktop's colours unchanged; only active and inactive texts are
    // adjusted.
    for (const auto group : {QPalette::Active, QPalette::Inactive}) {
        for (const auto& [text, background] : kTextOn)
            own.setColor(group, text, readableOn(own.color(group, text), own.color(group, background)));
    }
    control->setPalette(own);
}

}  // namespace quarlo
