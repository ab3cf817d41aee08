// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Vexa
#include "report/reporterror.h"

#include "lang/langtext.h"
#include "platform/modal.h"
#include "failure/trap.h"
#include "report/reportrequest.h"
#include "update/download.h"

#include <QDir>

namespace quarlo {
namespace {

const QString kCrLf = QStringLiteral("\r\n");

// Where Report.cfg lies; set once at start.
QString g_programFolder;

// Sends the report to the address in Report.cfg and keeps the server's reply in
// erreur.txt. Without that address nothing is sent; a failed send is silent too.
void sendReport(const PendingError& error, short procedure)
{
    const QString& folder = g_programFolder;
    const std::optional<ReportTarget> target = readReportTarget(folder);
    if (!target)
        return;
    Download(reportUrl(*target, error, procedure), QDir(folder).filePath(QStringLiteral("erreur.txt")));
}

}  // namespace

QString reportPrompt(const PendingError& error, short procedure, const ReportTexts& texts)
{
    return texts.bug1 + QString::number(static_cast<qint16>(error.number)) + kCrLf
        + texts.bug2 + error.description + kCrLf
        + texts.bug3 + error.source + kCrLf
        + QStringLiteral("ID : ") + QString::number(procedure) + kCrLf
        + texts.bug4 + kCrLf + kCrLf
        + texts.bug5;
}

void ReportError(short procedure)
{
    // Take the error's values first: the lookups below may report (and clear)
    // errors of their own.
    const PendingError error = pendingError();
    if (error.number == 0)
        return;

    ReportTexts texts;
    texts.bug1 = LangText(kMainSection, QStringLiteral("Bug1"));
    texts.bug2 = LangText(kMainSection, QStringLiteral("Bug2"));
    texts.bug3 = LangText(kMainSection, QStringLiteral("Bug3"));
    texts.bug4 = LangText(kMainSection, QStringLiteral("Bug4"));
    texts.bug5 = LangText(kMainSection, QStringLiteral("Bug5"));
    const QString title = LangText(kMainSection, QStringLiteral("MsgErreur"))
        + QStringLiteral(" [BUG]");

    const int answer = modal().messageBox(reportPrompt(error, procedure, texts),
                                          box::kYesNo + box::kCritical, title);
    if (answer == box::kAnswerYes)
        sendReport(error, procedure);
}

void setReportFolder(const QString& programFolder)
{
    g_programFolder = programFolder;
}

void installReportError(const QString& programFolder)
{
    setReportFolder(programFolder);
    installReporter(ReportError);
}

}  // namespace quarlo
