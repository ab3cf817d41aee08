// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Vexa
#include "report/reportrequest.h"

#include "platform/profile.h"
#include "version.h"

#include <QDir>
#include <QUrl>

namespace quarlo {
namespace {

const QString kSection = QStringLiteral("Report");

QString encoded(const QString& value)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

}  // namespace

std::optional<ReportTarget> readReportTarget(const QString& programFolder)
{
    const QString file = QDir(programFolder).filePath(QStringLiteral("Report.cfg"));
    ReportTarget target{
        platform::readProfileString(kSection, QStringLiteral("Url"), {}, file),
        platform::readProfileString(kSection, QStringLiteral("Acces"), {}, file)};
    if (target.url.isEmpty() || target.access.isEmpty())
        return std::nullopt;
    return target;
}

QString reportVersion()
{
    return QStringLiteral("%1.%2.0.%3")
        .arg(version::kMajor)
        .arg(version::kMinor)
        .arg(version::kRevision);
}

QString reportQuery(const QString& access, const PendingError& error, short procedure)
{
    // The number shows as a signed 16-bit integer, as in the report box.
    const QString bug = QStringLiteral("Erreur n\u00b0") + QString::number(qint16(error.number))
        + QStringLiteral("<br />Description : ") + error.description
        + QStringLiteral("<br />Source : ") + error.source
        + QStringLiteral("<br />ID : ") + QString::number(procedure)
        + QStringLiteral("<br />Version : ") + reportVersion();
    // "prog" names the game's generation, not its exact version.
    return QStringLiteral("acces=") + encoded(access)
        + QStringLiteral("&prog=") + encoded(QStringLiteral("Quarlo v2"))
        + QStringLiteral("&bug=") + encoded(bug);
}

QString reportUrl(const ReportTarget& target, const PendingError& error, short procedure)
{
    // The address as written in Report.cfg may hold a query of its own or a stray "%":
    // it is encoded once here, on its own, and the report's values, encoded already,
    // join its query. The result is fully encoded, so nothing on the way encodes it again.
    QUrl address = QUrl(target.url).adjusted(QUrl::RemoveFragment);
    if (address.query().isEmpty())
        address.setQuery(QString());
    return QString::fromLatin1(address.toEncoded()) + (address.hasQuery() ? u'&' : u'?')
        + reportQuery(target.access, error, procedure);
}

}  // namespace quarlo
