// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Vexa
#pragma once

#include "failure/trap.h"

#include <QStringList>

namespace quarlo::test {

// Records, while alive, every failure that a trap reports: "number/procedure" each,
// in order. For the subsystems below the error report, where nothing shows a box.
class ReportRecorder {
public:
    ReportRecorder();
    ~ReportRecorder();
    ReportRecorder(const ReportRecorder&) = delete;
    ReportRecorder& operator=(const ReportRecorder&) = delete;

    QStringList reports;
    // True when a report names `procedure`.
    bool reported(int procedure) const;

private:
    Reporter m_previous = nullptr;
};

}  // namespace quarlo::test
