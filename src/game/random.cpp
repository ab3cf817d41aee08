// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Vexa
#include "game/random.h"

#include <chrono>

namespace quarlo {

ClockRandom::ClockRandom()
{
    reseed();
}

void ClockRandom::reseed()
{
    // Seeds from the clock's tick count since its epoch, so two reseeds within the same tick give
    // the same sequence.
    m_engine.seed(std::uint64_t(std::chrono::high_resolution_clock::now().time_since_epoch().count()));
}

double ClockRandom::next()
{
    return m_fraction(m_engine);
}

}  // namespace quarlo
