// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Vexa
#include "support/reportrecorder.h"

#include "failure/failure.h"

namespace quarlo::test {
namespace {

ReportRecorder* g_recorder = nullptr;

void record(short procedure)
{
    const PendingError error = pendingError();
    // Only a pending error with a nonzero number is kept, as "number/procedure": error 53 in
    // procedure 12 gives "53/12".
    if (g_recorder && error.number != 0)
        g_recorder->reports << QStringLiteral("%1/%2").arg(error.number).arg(procedure);
}

}  // namespace

ReportRecorder::ReportRecorder()
    : m_previous(installReporter(record))
{
    g_recorder = this;
}

ReportRecorder::~ReportRecorder()
{
    g_recorder = nullptr;
    installReporter(m_previous);
}

bool ReportRecorder::reported(int procedure) const
{
    // The slash ties the match to the whole procedure number: "/12" matches "53/12" but not
    // "53/112".
    const QString suffix = QStringLiteral("/%1").arg(procedure);
    for (const QString& r : reports) {
        if (r.endsWith(suffix))
            return true;
    }
    return false;
}

}  // namespace quarlo::test
