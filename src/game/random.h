// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Vexa
#pragma once

#include <random>

namespace quarlo {

// A source of uniform fractions in [0, 1), re-seeded at the start of every game.
class RandomSource {
public:
    virtual ~RandomSource() = default;
    virtual void reseed() = 0;
    virtual double next() = 0;
};

// The game's generator: seeded from the clock.
class ClockRandom final : public RandomSource {
public:
    ClockRandom();
    void reseed() override;
    double next() override;

private:
    std::mt19937_64 m_engine;
    std::uniform_real_distribution<double> m_fraction{0.0, 1.0};
};

}  // namespace quarlo
