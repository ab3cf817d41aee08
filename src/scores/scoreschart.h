// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Vexa
#pragma once

#include <QList>
#include <QWidget>

namespace quarlo {

// The tries of a level's last games, oldest on the left, as points joined by a line,
// against a dashed line at the best possible. Drawn in the palette's colours, so that
// it reads in light and dark themes; a picture only: the tables carry its numbers.
class ScoresChart : public QWidget {
    Q_OBJECT
public:
    explicit ScoresChart(QWidget* parent = nullptr);

    // `tries` oldest first; `bestPossible` where the line lies.
    void setGames(const QList<int>& tries, int bestPossible);
    const QList<int>& tries() const { return m_tries; }
    int bestPossible() const { return m_bestPossible; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QList<int> m_tries;
    int m_bestPossible = 0;
};

}  // namespace quarlo
