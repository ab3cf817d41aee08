// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Vexa
#pragma once

#include "failure/failure.h"

#include <QString>

#include <optional>

namespace quarlo {

// Where error reports go, read from Report.cfg in the program's folder:
//     [Report]
//     Url=https://.../bug.php   (the full address of the report page)
//     Acces=ABCD                (the access code the server expects)
struct ReportTarget {
    QString url;
    QString access;
};

// Nothing when the file, the section or either key is missing or empty: then a
// report cannot be sent.
std::optional<ReportTarget> readReportTarget(const QString& programFolder);

// The program's version as reports give it: major.minor.0.revision.
QString reportVersion();

// The query of a report: keys acces, prog and bug, in that order. Each value is
// percent-encoded, so that a "&", "#" or "+" in a description can neither cut the
// report nor add keys to it; the server decodes the values back to the same text.
QString reportQuery(const QString& access, const PendingError& error, short procedure);

// The full address of a report, fully percent-encoded: the target's address (its own
// query kept, a stray "%" in it taken as a character), then the query, after "?" or,
// when the address has a query already, after "&".
QString reportUrl(const ReportTarget& target, const PendingError& error, short procedure);

}  // namespace quarlo
