// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Vexa
#pragma once

#include <utility>

namespace quarlo {

// Tells the user about the error being handled; called from a catch block with the
// trapping procedure's number. The program installs its error report at start.
using Reporter = void (*)(short procedure);

// Installs `reporter` and returns the one installed before it; nullptr restores the
// default, which only writes the failure to the log.
Reporter installReporter(Reporter reporter);

namespace detail {
// Hands the error being handled to the installed reporter. A failure inside the
// report itself has nowhere left to go: it is logged, never let into the event loop.
void reportCaught(short procedure) noexcept;
}  // namespace detail

// Runs `body`; a failure abandons the rest of it and is reported under `procedure`.
template <class Body>
void trap(short procedure, Body&& body) noexcept
{
    try {
        std::forward<Body>(body)();
    } catch (...) {
        detail::reportCaught(procedure);
    }
}

// As trap(), for a function: on failure the answer is `fallback`.
template <class T, class Body>
T trapOr(short procedure, T fallback, Body&& body) noexcept
{
    try {
        return std::forward<Body>(body)();
    } catch (...) {
        detail::reportCaught(procedure);
    }
    return fallback;
}

}  // namespace quarlo
