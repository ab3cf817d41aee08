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
//
// A failure that arises while the report is being made (its texts looked up, its box
// shown) is written to the log, the first one only, and not reported: reporting it
// would look the same texts up again, and fail again, without end. While the report
// is being sent, other handlers run and their failures are reported as usual.
void ReportError(short procedure);

// A report's reply is never read: a longer one is not kept.
inline constexpr qint64 kMaxReportReplyBytes = 1024 * 1024;

// Where reports go: the address in Report.cfg of `programFolder`; the server's reply
// is kept in erreur.txt in `filesFolder` (the program folder when it can be written).
void setReportFolders(const QString& programFolder, const QString& filesFolder);

// From holdReports to sendHeldReports, a report answered Yes is kept instead of sent,
// so that start-up never waits on the maker's server: the window shows first, and
// the reports go from the event loop, as any report waits while the game goes on.
// Kept reports are lost when the program ends before sendHeldReports.
void holdReports();
void sendHeldReports();

// Makes ReportError the trap's reporter, sending reports as setReportFolders says.
void installReportError(const QString& programFolder, const QString& filesFolder);

}  // namespace quarlo
