// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Vexa
#include "scores/scoreschart.h"

#include "scores/record.h"
#include "scores/scoretexts.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace quarlo {

ScoresChart::ScoresChart(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("Chart"));
    // The width is fixed and the height takes whatever room the layout gives.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
}

void ScoresChart::setGames(const QList<int>& tries, int bestPossible)
{
    m_tries = tries;
    m_bestPossible = bestPossible;
    update();
}

QSize ScoresChart::sizeHint() const
{
    const int line = fontMetrics().height();
    // The size is measured in text lines, so the chart grows with the font.
    return {line * 9, line * 8};
}

void ScoresChart::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPalette& colours = palette();
    painter.fillRect(rect(), colours.base());
    painter.setPen(colours.color(QPalette::Text));
    // The rectangle is shrunk by one pixel so its right and bottom edges fall inside the widget.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));

    // Room on the left for the numbers of the scale, as the game's language writes them.
    const QLocale locale = scoreLocale();
    // The top of the scale is the largest of the best possible, every game's tries and 1. Keeping
    // it at least 1 means yOf never divides by zero.
    int highest = std::max(m_bestPossible, 1);
    for (int tries : m_tries)
        highest = std::max(highest, tries);
    const QFontMetrics metrics = fontMetrics();
    const int pad = metrics.height() / 2;
    // The left margin is as wide as the label of the scale's top, with half a line of padding on
    // each side.
    const int left = pad + metrics.horizontalAdvance(locale.toString(highest)) + pad;
    // The plot leaves half a line above and below, so a label centred on the top or bottom edge is
    // not cut off.
    const QRectF plot(left, pad + metrics.height() / 2, width() - left - pad,
                      height() - 2 * pad - metrics.height());
    // Tries map linearly onto the height, with 0 at the bottom and `highest` at the top. Example:
    // highest 8, plot height 160, tries 4 lands 80 pixels above the bottom.
    auto yOf = [&](int tries) { return plot.bottom() - plot.height() * tries / highest; };
    auto label = [&](int tries) {
        painter.drawText(QRectF(pad, yOf(tries) - metrics.height() / 2.0, left - 2 * pad, metrics.height()),
                         Qt::AlignRight | Qt::AlignVCenter, locale.toString(tries));
    };
    painter.drawLine(plot.bottomLeft(), plot.bottomRight());
    painter.drawLine(plot.bottomLeft(), plot.topLeft());
    label(highest);

    // The best possible: a dashed line in the highlight colour.
    QPen best(colours.color(QPalette::Highlight), 2, Qt::DashLine);
    painter.setPen(best);
    painter.drawLine(QPointF(plot.left(), yOf(m_bestPossible)), QPointF(plot.right(), yOf(m_bestPossible)));
    painter.setPen(colours.color(QPalette::Text));  // numbers stay readable on any base
    // When the best possible is itself the top of the scale, its label is already drawn.
    if (m_bestPossible != highest)
        label(m_bestPossible);

    if (m_tries.isEmpty())
        return;
    // The games, oldest on the left, evenly spaced over the places of the last ten.
    const qreal step = plot.width() / qreal(kLastGamesKept);
    QPainterPath line;
    QList<QPointF> points;
    for (qsizetype i = 0; i < m_tries.size(); ++i) {
        // Game i sits at the middle of the i-th of ten equal slots. Example: a 200-pixel plot
        // gives a step of 20, so the first point is 10 pixels in and the second 30.
        const QPointF point(plot.left() + step * (qreal(i) + 0.5), yOf(m_tries[i]));
        points << point;
        if (i == 0)
            line.moveTo(point);
        else
            line.lineTo(point);
    }
    painter.setPen(QPen(colours.color(QPalette::Text), 2));
    painter.drawPath(line);
    painter.setBrush(colours.color(QPalette::Text));
    // The dots scale with the font but never shrink below a 2.5-pixel radius.
    const qreal dot = std::max<qreal>(2.5, metrics.height() / 5.0);
    for (const QPointF& point : points)
        painter.drawEllipse(point, dot, dot);
}

}  // namespace quarlo
