// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Vexa
#pragma once

#include "report/reporterror.h"

#include <QDebug>

#include <utility>

namespace quarlo {

namespace detail {
// A failure inside the report itself has nowhere left to go: log it, never let it
// escape into the event loop.
inline void reportCaught(short procedure) noexcept
{
    try {
        ReportError(procedure);
    } catch (...) {
        qCritical() << "error report for procedure" << procedure << "failed:"
                    << describe(std::current_exception()).description;
    }
}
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
