// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Vexa
#include "failure/trap.h"

#include "failure/failure.h"

#include <QDebug>

namespace quarlo {
namespace {

// The default reporter: it writes the failure being handled to the log, and writes nothing when no
// exception is being handled.
void logOnly(short procedure)
{
    const PendingError error = pendingError();
    if (error.number != 0)
        qCritical() << "failure" << error.number << error.description << "in procedure"
                    << procedure;
}

Reporter g_reporter = logOnly;

}  // namespace

Reporter installReporter(Reporter reporter)
{
    // The default comes back as null, so passing the returned value back to installReporter
    // restores whatever was there, the default included.
    const Reporter previous = g_reporter == logOnly ? nullptr : g_reporter;
    g_reporter = reporter ? reporter : logOnly;
    return previous;
}

namespace detail {

void reportCaught(short procedure) noexcept
{
    try {
        // g_reporter is never null, because installReporter swaps a null for logOnly.
        g_reporter(procedure);
    } catch (...) {
        qCritical() << "error report for procedure" << procedure << "failed:"
                    << describe(std::current_exception()).description;
    }
}

}  // namespace detail
}  // namespace quarlo
