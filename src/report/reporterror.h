// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Vexa
#pragma once

#include "failure/failure.h"

#include <QString>

namespace quarlo {

// The localized texts of the error report box.
struct ReportTexts {
    QString bug1, bug2, bug3, bug4, bug5;
};

// The prompt of the error report box: seven lines when no text holds a line break.
QString reportPrompt(const PendingError& error, short procedure, const ReportTexts& texts);

// Tells the user about the error being handled (call it from a catch block): shows
// the localized report box naming `procedure`, and on Yes sends the report. With no
// error pending it does nothing. Has no trap of its own.
void ReportError(short procedure);

// Where reports go: the address in Report.cfg of `programFolder`, the server's
// reply kept there in erreur.txt.
void setReportFolder(const QString& programFolder);

// Makes ReportError the trap's reporter, sending reports as setReportFolder says.
void installReportError(const QString& programFolder);

}  // namespace quarlo
