// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Vexa
#include "report/reporterror.h"

#include "lang/langtext.h"
#include "platform/modal.h"
#include "failure/trap.h"
#include "report/reportrequest.h"
#include "update/download.h"

#include <QDebug>
#include <QDir>
#include <QList>
#include <QTimer>

#include <utility>

namespace quarlo {
namespace {

const QString kCrLf = QStringLiteral("\r\n");

// Where Report.cfg lies and where the reply goes; set once at start.
QString g_programFolder;
QString g_filesFolder;

// While set, reports answered Yes wait in g_held (see holdReports).
bool g_holding = false;
QList<std::pair<PendingError, short>> g_held;

// Set while a report is being made, until its box is answered.
bool g_making = false;
// Whether a failure during the report being made was logged already.
bool g_logged = false;

class Making {
public:
    Making() { g_making = true; }
    ~Making()
    {
        g_making = false;
        g_logged = false;
    }
    Making(const Making&) = delete;
    Making& operator=(const Making&) = delete;
};

// Shows the report box; gives the answer.
int askToSend(const PendingError& error, short procedure)
{
    ReportTexts texts;
    texts.bug1 = LangText(kMainSection, QStringLiteral("Bug1"));
    texts.bug2 = LangText(kMainSection, QStringLiteral("Bug2"));
    texts.bug3 = LangText(kMainSection, QStringLiteral("Bug3"));
    texts.bug4 = LangText(kMainSection, QStringLiteral("Bug4"));
    texts.bug5 = LangText(kMainSection, QStringLiteral("Bug5"));
    const QString title = LangText(kMainSection, QStringLiteral("MsgErreur"))
        + QStringLiteral(" [BUG]");
    return modal().messageBox(reportPrompt(error, procedure, texts), box::kYesNo + box::kCritical,
                              title);
}

// Sends the report to the address in Report.cfg and keeps the server's reply in
// erreur.txt. Without that address nothing is sent; a failed send is silent too.
void sendReport(const PendingError& error, short procedure)
{
    const std::optional<ReportTarget> target = readReportTarget(g_programFolder);
    if (!target)
        return;
    DownloadOptions options;
    options.maxBytes = kMaxReportReplyBytes;
    options.sendOnce = true;
    Download(reportUrl(*target, error, procedure),
             QDir(g_filesFolder).filePath(QStringLiteral("erreur.txt")), options);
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
    // Take the error's values first: the lookups below may fail and report (and
    // clear) errors of their own.
    const PendingError error = pendingError();
    if (error.number == 0)
        return;
    if (g_making) {
        if (!std::exchange(g_logged, true))
            qCritical() << "failure" << error.number << error.description << "in procedure"
                        << procedure << "while making an error report: not reported";
        return;
    }

    int answer = 0;
    {
        const Making making;
        answer = askToSend(error, procedure);
    }
    if (answer != box::kAnswerYes)
        return;
    if (g_holding)
        g_held.append({error, procedure});
    else
        sendReport(error, procedure);
}

void holdReports()
{
    g_holding = true;
}

void sendHeldReports()
{
    g_holding = false;
    for (const auto& [error, procedure] : std::exchange(g_held, {}))
        QTimer::singleShot(0, [error, procedure] { sendReport(error, procedure); });
}

void setReportFolders(const QString& programFolder, const QString& filesFolder)
{
    g_programFolder = programFolder;
    g_filesFolder = filesFolder;
}

void installReportError(const QString& programFolder, const QString& filesFolder)
{
    setReportFolders(programFolder, filesFolder);
    installReporter(ReportError);
}

}  // namespace quarlo
