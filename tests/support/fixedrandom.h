// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Vexa
#pragma once

#include "game/random.h"

#include <deque>

namespace quarlo::test {

// Gives scripted fractions (then 0.5 forever) and counts the re-seeds.
class FixedRandom final : public RandomSource {
public:
    explicit FixedRandom(std::deque<double> fractions = {}) : m_fractions(std::move(fractions)) {}
    void push(double fraction) { m_fractions.push_back(fraction); }
    void reseed() override { ++reseeds; }
    double next() override
    {
        ++draws;
        if (m_fractions.empty())
            return 0.5;
        const double r = m_fractions.front();
        m_fractions.pop_front();
        return r;
    }

    int reseeds = 0;
    int draws = 0;

private:
    std::deque<double> m_fractions;
};

}  // namespace quarlo::test
